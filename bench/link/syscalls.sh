#!/usr/bin/env bash
# System calls of the serial link's waits, counted with strace (Debian's
# strace package; installed by hand, the tests do not need it):
#   1. a 10-second wait on a silent line, without and with a Qt application
#      (goal: at most 20 system calls a second);
#   2. a whole sonvar-download of an 8 KB image paced at 960 bytes a second
#      (goal: at most 3,000 system calls in all), then the same run without
#      strace for its wall and processor time (goals: within 1 % of the
#      line's time, processor under 1 % of wall);
#   3. sonvar-download --list-ports --watch with nothing plugged or pulled
#      for 10 seconds (goal: no system call at all: the udev monitor's socket
#      waits on the event loop, nothing ticks).
# Run by hand from the top of the tree after a build:  bench/link/syscalls.sh [BUILD]
set -euo pipefail
build="${1:-build}"
command -v strace >/dev/null || { echo "strace is not installed (apt-get install strace)"; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

total() { awk '/^100.00|total$/ {print $4; exit}' "$1"; }

# The program's start and end are counted by a wait of 0 seconds, and taken
# off.
for mode in "" "--app"; do
    strace -c -f -o "$out/start$mode.txt" "$build/bench/link/bench_silent_wait" $mode 0 >/dev/null
    strace -c -f -o "$out/wait$mode.txt" "$build/bench/link/bench_silent_wait" $mode 10
    echo "  system calls of the wait: $(( $(total "$out/wait$mode.txt") - $(total "$out/start$mode.txt") )) in 10 s"
done

"$build/bench/link/bench_download" 8 --strace "$out/download.txt" || true
echo "  system calls of the 8 KB download: $(total "$out/download.txt")"
sed -n '1,20p' "$out/download.txt"
"$build/bench/link/bench_download" 8

# The watch is counted for 1 and for 11 seconds; the difference is its wait.
for seconds in 1 11; do
    strace -c -f -o "$out/watch$seconds.txt" timeout -s INT "$seconds" \
        "$build/dist/Data/sonvar-download" --list-ports --watch >/dev/null || true
done
echo "  system calls of 10 s watching the serial ports: $(( $(total "$out/watch11.txt") - $(total "$out/watch1.txt") ))"
