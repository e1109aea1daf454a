# cmake -DPROGRAM=... -DARGS="a;b" -P expect_write_failure.cmake
# Runs PROGRAM with its standard output on /dev/full: it must say so on its
# standard error and exit with status 1.
if(NOT EXISTS /dev/full)
    message(STATUS "no /dev/full here")
    return()
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_FILE /dev/full
    ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "${PROGRAM} exited with ${status} on a full device")
endif()
if(NOT errors MATCHES "cannot write the standard output: No space left on device")
    message(FATAL_ERROR "${PROGRAM} wrote no reason:\n${errors}")
endif()
