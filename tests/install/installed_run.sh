#!/usr/bin/env bash
# installed_run.sh BUILD_DIR WORK_DIR: installs BUILD_DIR into WORK_DIR/prefix,
# makes it read-only and runs the installed programs with WORK_DIR/home as
# HOME and no XDG variables. Exits non-zero on the first failed check.
set -u
build=$1
work=$2

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...: the command must succeed
    local what=$1
    shift
    "$@" || fail "$what"
}

cleanup() {
    [ -d "$work" ] && chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
cleanup
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT
mkdir -p "$work/home"
prefix=$work/prefix
home=$work/home

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
}

# The layout: commands in bin/, read-only data in share/, nothing else at
# the top of the prefix.
top=$(cd "$prefix" && ls -A | tr '\n' ' ')
[ "$top" = "bin share " ] || fail "prefix holds: $top"
for command in kalvo kalvo-inspect vek-survey vek-sonvar-sim vek-sonvar-convert vek-sonvar-download; do
    [ -x "$prefix/bin/$command" ] || fail "bin/$command missing"
done
if command -v readelf >/dev/null; then
    for command in kalvo vek-survey; do
        ! readelf -S "$prefix/bin/$command" | grep -q '\.symtab' || fail "bin/$command is not stripped"
    done
fi
for file in kalvo/Report.rav kalvo/preference.ini kalvo/SAMPLE.VEK kalvo/DEMO.bin \
    applications/com.vek.Kalvo.desktop applications/com.vek.Survey.desktop \
    metainfo/com.vek.Kalvo.metainfo.xml metainfo/com.vek.Survey.metainfo.xml \
    mime/packages/vek-survey-document.xml; do
    [ -f "$prefix/share/$file" ] || fail "share/$file missing"
done
for app in com.vek.Kalvo com.vek.Survey; do
    for size in 16 32 48 128 256; do
        [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" ] ||
            fail "$app icon $size missing"
    done
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "$app.svg missing"
done
grep -qx "Exec=\"$prefix/bin/kalvo\" %f" "$prefix/share/applications/com.vek.Kalvo.desktop" ||
    fail "KALVO's Exec line"
grep -qx 'MimeType=application/x-vek-survey;' "$prefix/share/applications/com.vek.Kalvo.desktop" ||
    fail "KALVO's MimeType line"
# Both entries are found by their French keywords too, in the same number as
# the English ones.
for entry in "$prefix"/share/applications/*.desktop; do
    english=$(grep -m1 '^Keywords=' "$entry" | tr -cd ';' | wc -c)
    french=$(grep -m1 '^Keywords\[fr\]=' "$entry" | tr -cd ';' | wc -c)
    [ "$english" -gt 0 ] && [ "$french" -ge "$english" ] || fail "$entry: Keywords[fr]= beside Keywords="
done
for page in kalvo kalvo-inspect kalvo-archive vek-survey vek-sonvar-sim vek-sonvar-convert \
    vek-sonvar-download; do
    [ -f "$prefix/share/man/man1/$page.1" ] || fail "share/man/man1/$page.1 missing"
done
if command -v desktop-file-validate >/dev/null; then
    for entry in "$prefix"/share/applications/*.desktop; do
        out=$(desktop-file-validate "$entry" 2>&1)
        [ -z "$out" ] || fail "desktop-file-validate $entry: $out"
    done
fi
if command -v appstreamcli >/dev/null; then
    for metainfo in "$prefix"/share/metainfo/*.xml; do
        appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
            fail "appstreamcli validate $metainfo: $(cat "$work/appstream.log")"
    done
fi
if command -v update-mime-database >/dev/null; then
    # The survey document type, as the desktop will see it.
    mkdir -p "$work/mime/packages"
    cp "$prefix/share/mime/packages/vek-survey-document.xml" "$work/mime/packages/"
    update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database"
    grep -q '^application/x-vek-survey:\*\.VEK$' "$work/mime/globs" || fail "glob *.VEK"
    grep -q '^application/x-vek-survey:\*\.vek$' "$work/mime/globs" || fail "glob *.vek"
fi

chmod -R a-w "$prefix"
before=$(cd "$prefix" && find . | sort | md5sum)

# An ordinary user's session: no XDG variables, a home of its own.
run() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u VEK_PROGRAM_MODE \
        HOME="$home" "$@"
}

# The same for a program started in the background: exec keeps the process
# id that $! gives.
launch() {
    exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u VEK_PROGRAM_MODE \
        HOME="$home" QT_QPA_PLATFORM=offscreen "$@"
}

# --help and --version need no display and open no window.
for command in kalvo vek-survey; do
    out=$(run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
        "$prefix/bin/$command" --version 2>&1)
    [ $? -eq 0 ] || fail "$command --version: $out"
    run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
        "$prefix/bin/$command" --help >/dev/null 2>&1 || fail "$command --help"
done
[ "$(run "$prefix/bin/kalvo" --version)" = "kalvo 3.11" ] || fail "kalvo --version text"
for command in kalvo kalvo-inspect vek-survey vek-sonvar-sim vek-sonvar-convert vek-sonvar-download; do
    run timeout 20 "$prefix/bin/$command" --version >/dev/null 2>&1 || fail "$command --version"
    run timeout 20 "$prefix/bin/$command" --no-such-option >/dev/null 2>&1
    [ $? -eq 2 ] || fail "$command --no-such-option does not exit 2"
done

# The companions on the shipped data.
json=$(run "$prefix/bin/kalvo-inspect" "$prefix/share/kalvo/SAMPLE.VEK") || fail "kalvo-inspect SAMPLE.VEK"
[[ $json == '{"hardware":'* ]] || fail "kalvo-inspect prints no store"
run "$prefix/bin/vek-sonvar-convert" "$prefix/share/kalvo/DEMO.bin" "$work/DEMO.VEK" ||
    fail "vek-sonvar-convert DEMO.bin"
demo=$(run "$prefix/bin/kalvo-inspect" "$work/DEMO.VEK") || fail "kalvo-inspect DEMO.VEK"
[ "$(grep -o '"surveyDate"' <<<"$demo" | wc -l)" -eq 3 ] || fail "DEMO.bin does not hold 3 surveys"

# Waits until process $1 has $2 as its current folder (a window program that
# opened a document or set up its folder), at most 20 seconds.
wait_for_folder() {
    local pid=$1 folder=$2 i
    for i in $(seq 200); do
        [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$folder" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

data=$home/.local/share/VEK
pids=()
# KALVO on a document: it opens it as Open file does, which leaves the user's
# data folder current.
launch "$prefix/bin/kalvo" "$prefix/share/kalvo/SAMPLE.VEK" >"$work/kalvo.log" 2>&1 &
pids+=($!)
wait_for_folder "${pids[0]}" "$data" || fail "KALVO did not open the document in $data: $(cat "$work/kalvo.log")"
kill "${pids[0]}" 2>/dev/null
wait "${pids[0]}" 2>/dev/null
grep -q '^Language=EN' "$home/.config/VEK/preference.ini" 2>/dev/null ||
    fail "no per-user preference.ini"
[ -d "$home/.cache/VEK/Pictures" ] || fail "no per-user Pictures folder"

# Survey works in the user's data folder.
launch "$prefix/bin/vek-survey" >"$work/survey.log" 2>&1 &
pids+=($!)
wait_for_folder "${pids[1]}" "$data" || fail "Survey does not work in $data: $(cat "$work/survey.log")"
kill "${pids[1]}" 2>/dev/null
wait "${pids[1]}" 2>/dev/null

after=$(cd "$prefix" && find . | sort | md5sum)
[ "$before" = "$after" ] || fail "the programs wrote into the install"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
cleanup
echo "install and per-user files: all checks passed"
