# The programs' desktop integration, installed by cmake --install: desktop
# entries, AppStream metainfo, icons in the hicolor theme's sizes, and the
# refresh of the desktop's caches. Each program calls vek_install_desktop from
# its own folder; the top level calls vek_refresh_desktop_caches last.
set(KALVO_DESKTOP_DIR ${CMAKE_INSTALL_DATADIR}/applications
    CACHE STRING "Where the .desktop files are installed")
set(KALVO_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor
    CACHE STRING "Icon theme folder for the programs' icons")
set(KALVO_MIME_DIR ${CMAKE_INSTALL_DATADIR}/mime
    CACHE STRING "shared-mime-info folder for the survey document type")
set(KALVO_METAINFO_DIR ${CMAKE_INSTALL_DATADIR}/metainfo
    CACHE STRING "Where the AppStream metainfo files are installed")

# vek_install_desktop(<app id> <command> <icon folder> <icon prefix>):
# <app id>.desktop (from <app id>.desktop.in, with @COMMAND@ the installed
# command's absolute path, known only at install time), <app id>.metainfo.xml
# and the icons <icon prefix>-<size>.png and <icon prefix>.svg as <app id>.
# The .desktop.in and .metainfo.xml files are those of the calling folder.
function(vek_install_desktop app_id command icon_folder icon_prefix)
    foreach(size 16 32 48 128 256)
        install(FILES ${icon_folder}/${icon_prefix}-${size}.png
            DESTINATION ${KALVO_ICON_DIR}/${size}x${size}/apps RENAME ${app_id}.png)
    endforeach()
    install(FILES ${icon_folder}/${icon_prefix}.svg
        DESTINATION ${KALVO_ICON_DIR}/scalable/apps RENAME ${app_id}.svg)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${app_id}.metainfo.xml
        DESTINATION ${KALVO_METAINFO_DIR})
    set(entry ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.desktop)
    install(CODE "
        set(COMMAND \"${CMAKE_INSTALL_BINDIR}/${command}\")
        cmake_path(ABSOLUTE_PATH COMMAND BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
        configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/${app_id}.desktop.in\" \"${entry}\" @ONLY)
    ")
    install(FILES ${entry} DESTINATION ${KALVO_DESKTOP_DIR})
endfunction()

# The desktop's caches, as a package's triggers would refresh them; not when
# staging into DESTDIR (the package does it where it is installed). Called
# last, after every program's files.
function(vek_refresh_desktop_caches)
install(CODE "
    if(NOT \"\$ENV{DESTDIR}\")
        set(share \"${CMAKE_INSTALL_DATADIR}\")
        cmake_path(ABSOLUTE_PATH share BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
        find_program(UPDATE_MIME update-mime-database)
        find_program(UPDATE_DESKTOP update-desktop-database)
        find_program(UPDATE_ICONS gtk-update-icon-cache)
        if(UPDATE_MIME)
            execute_process(COMMAND \${UPDATE_MIME} \"\${share}/mime\" OUTPUT_QUIET ERROR_QUIET)
        endif()
        if(UPDATE_DESKTOP)
            execute_process(COMMAND \${UPDATE_DESKTOP} -q \"\${share}/applications\"
                OUTPUT_QUIET ERROR_QUIET)
        endif()
        if(UPDATE_ICONS)
            execute_process(COMMAND \${UPDATE_ICONS} -q -t \"\${share}/icons/hicolor\"
                OUTPUT_QUIET ERROR_QUIET)
        endif()
    endif()
")
endfunction()
