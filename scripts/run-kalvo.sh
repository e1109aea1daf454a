#!/usr/bin/env bash
# Starts KALVO from its program folder build/dist, after installing what is
# missing and building the programs (not the tests or benchmarks). Without a
# display it says so at once, before any of that.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "KALVO needs a display and this machine has none; run it as: xvfb-run -a -s '-screen 0 1280x800x24' $0" >&2
    command -v xvfb-run >/dev/null ||
        echo "(xvfb-run comes with the Debian packages xvfb and xauth: sudo apt-get install xvfb xauth)" >&2
    exit 1
fi
source "$top/scripts/deps.sh"
kalvo_install_deps
kalvo_build "$top" "${KALVO_PROGRAM_TARGETS[@]}"
# A document named relative to where this script was started.
arguments=()
for argument in "$@"; do
    [ -e "$argument" ] && argument="$(realpath "$argument")"
    arguments+=("$argument")
done
cd "$top/build/dist"
exec ./KALVO "${arguments[@]}"
