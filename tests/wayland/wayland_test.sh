#!/usr/bin/env bash
# wayland_test.sh DIST_DIR KALVO_TEST SURVEY_TEST WORK_DIR: starts a headless
# weston (pixman rendering; --debug lets weston-screenshooter take its
# screenshots), then with QT_QPA_PLATFORM=wayland and no X display:
# - KALVO (on the sample document) and Survey from a copy of the program
#   folder DIST_DIR: they load Qt's Wayland platform, their windows change the
#   compositor's output, and they stay alive until told to end;
# - the test programs KALVO_TEST and SURVEY_TEST, which find each main window,
#   file dialog and About box in the compositor's screenshots (kept in
#   WORK_DIR/wayland-shots).
# Exits 77 (skipped) where weston is not installed.
set -u
dist=$1
kalvo_test=$2
survey_test=$3
work=$4

if ! command -v weston >/dev/null || ! command -v weston-screenshooter >/dev/null; then
    echo "SKIP: weston is not installed (Debian package weston)"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work/run"
mkdir -p "$work/run/runtime" "$work/run/home"
chmod 700 "$work/run/runtime"
export XDG_RUNTIME_DIR=$work/run/runtime
export WAYLAND_DISPLAY=kalvo-test
export QT_QPA_PLATFORM=wayland
# A headless weston has no seat; Qt 6.4's text input then crashes when a
# text field takes the focus, unless the input method is the plain compose one
# (a desktop session has a seat and needs none of this).
export QT_IM_MODULE=compose
export HOME=$work/run/home
export XDG_CONFIG_HOME=$HOME/.config
export KALVO_ARCHIVE=sqlite:$HOME/archive.sqlite
unset DISPLAY XDG_DATA_HOME XDG_CACHE_HOME VEK_PROGRAM_MODE

pids=()
weston --backend=headless-backend.so --use-pixman --debug --no-config --idle-time=0 \
    --width=1280 --height=800 --socket="$WAYLAND_DISPLAY" >"$work/run/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "${pids[@]}" "$weston_pid" 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || {
    echo "FAIL: weston did not start: $(cat "$work/run/weston.log")" >&2
    exit 1
}

# shot NAME: a screenshot of the whole output as $work/run/NAME.png.
shot() {
    local folder
    folder=$(mktemp -d -p "$work/run")
    (cd "$folder" && weston-screenshooter >/dev/null 2>&1) && mv "$folder"/*.png "$work/run/$1.png"
    rm -rf "$folder"
    [ -f "$work/run/$1.png" ]
}

# The programs themselves, from a program folder of their own.
shot desktop || fail "weston-screenshooter took no screenshot: $(tail -n 5 "$work/run/weston.log")"
cp -r "$dist" "$work/run/programs"
mkdir -p "$work/wayland-shots"

# run_program NAME FOLDER COMMAND...: starts COMMAND in FOLDER, waits until the
# output differs from the empty desktop's and stops changing, then checks that
# the program is alive on Qt's Wayland platform and ends it.
run_program() {
    local name=$1 folder=$2 pid previous="" now i
    shift 2
    (cd "$folder" && exec "$@") >"$work/run/$name.log" 2>&1 &
    pid=$!
    pids=("$pid")
    for i in $(seq 100); do
        sleep 0.2
        shot "$name" || continue
        now=$(md5sum <"$work/run/$name.png")
        [ "$now" != "$(md5sum <"$work/run/desktop.png")" ] && [ "$now" = "$previous" ] && break
        previous=$now
    done
    # The desktop alone is a few colours and compresses to little.
    [ "$(stat -c %s "$work/run/$name.png")" -gt "$(($(stat -c %s "$work/run/desktop.png") * 3 / 2))" ] ||
        fail "$name's window does not show on the compositor's output"
    cp "$work/run/$name.png" "$work/wayland-shots/$name.png"
    if kill -0 "$pid" 2>/dev/null; then
        grep -q 'libqwayland' "/proc/$pid/maps" || fail "$name did not load Qt's Wayland platform"
        grep -q 'libqxcb' "/proc/$pid/maps" && fail "$name loaded the X11 platform"
        kill -TERM "$pid"
    else
        fail "$name ended early: $(cat "$work/run/$name.log")"
    fi
    wait "$pid" 2>/dev/null
    pids=()
}
run_program kalvo "$work/run/programs" ./KALVO Data/SAMPLE.VEK
run_program survey "$work/run/programs/Data" ./Survey

# The dialogs of both programs, through the real Qt dialogs.
for program in "$kalvo_test" "$survey_test"; do
    (cd "$work" && "$program") || fail "$(basename "$program")"
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $work/wayland-shots" >&2
    exit 1
fi
rm -rf "$work/run"
echo "KALVO and Survey on Wayland: all checks passed (screenshots in $work/wayland-shots)"
