#!/usr/bin/env bash
# package_test.sh TOP BUILD_DIR WORK_DIR: builds the Debian package from the
# built tree BUILD_DIR with scripts/make-deb.sh, has lintian check it, checks
# its contents, and installs and purges it as a user would.
#
# The install goes into the real system with apt-get when this runs as root,
# apt-get is there and no kalvo package is installed already (whose files
# the purge would take away): that is the only way to see Debian's triggers,
# the dependencies and the purge at work. KALVO_PACKAGE_INSTALL=0 keeps the
# system as it is; the package is then unpacked with dpkg -x and its commands
# are run from there.
set -u
top=$1
build=$2
work=$3

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
skip_reason=""

rm -rf "$work"
mkdir -p "$work"
"$top/scripts/make-deb.sh" --build "$build" --out "$work" >"$work/make-deb.log" 2>&1 || {
    cat "$work/make-deb.log" >&2
    echo "FAIL: make-deb.sh" >&2
    exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$work/kalvo_${version}-1_amd64.deb
[ -f "$deb" ] || { echo "FAIL: no $deb ($(cat "$work/make-deb.log"))" >&2; exit 1; }
grep -qx "Wrote $deb" "$work/make-deb.log" || fail "make-deb.sh does not say where it wrote the package"

# lintian: no error and no warning (overrides carry their reasons).
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$work/lintian.log")"
    grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian reports the lines above"
else
    echo "SKIP lintian: not installed (Debian package lintian)"
fi

# The contents: below /usr, owned by root, stripped, documented, and no
# maintainer script (Debian's triggers refresh the MIME, desktop, icon and
# manual page caches).
listing=$(dpkg-deb -c "$deb")
outside=$(awk '{print $6}' <<<"$listing" | grep -vE '^\./$|^\./usr(/|$)')
[ -z "$outside" ] || fail "files outside /usr: $outside"
owners=$(awk '{print $2}' <<<"$listing" | sort -u)
[ "$owners" = "root/root" ] || fail "owners: $owners"
control=$(dpkg-deb -I "$deb")
for script in preinst postinst prerm postrm triggers; do
    grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\*? *$script\b" <<<"$control" && fail "maintainer file $script"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in qt6-wayland libqt6core6 libqt6widgets6 libqt6charts6 libqt6sql6-sqlite; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
for file in usr/share/doc/kalvo/copyright usr/share/doc/kalvo/changelog.Debian.gz \
    usr/share/man/man1/kalvo.1.gz usr/share/man/man1/vek-survey.1.gz \
    usr/share/applications/com.vek.Kalvo.desktop usr/share/kalvo/Report.rav; do
    grep -q " \./$file\$" <<<"$listing" || fail "$file missing"
done
mkdir -p "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for command in "$work"/unpacked/usr/bin/*; do
    readelf -S "$command" | grep -qE '\.symtab|\.debug_' && fail "$command is not stripped"
done
grep -qx 'Exec="/usr/bin/kalvo" %f' "$work/unpacked/usr/share/applications/com.vek.Kalvo.desktop" ||
    fail "KALVO's Exec line"

# An ordinary user with a home of their own runs the installed commands.
user_home=$work/home
mkdir -p "$user_home"
as_user=()
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    chown nobody "$user_home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run_as_user() {
    env -i PATH=/usr/bin:/bin HOME="$user_home" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
        "${as_user[@]}" "$@"
}
# run_installed PREFIX: the installed commands on the shipped data.
run_installed() {
    local usr=$1 command
    [ "$(run_as_user "$usr/bin/kalvo" --version 2>&1)" = "kalvo $version" ] || fail "kalvo --version"
    for command in kalvo kalvo-inspect kalvo-archive vek-survey vek-sonvar-sim \
        vek-sonvar-convert vek-sonvar-download; do
        run_as_user "$usr/bin/$command" --version >/dev/null 2>&1 ||
            fail "$command --version: $(run_as_user "$usr/bin/$command" --version 2>&1)"
    done
    run_as_user "$usr/bin/kalvo-inspect" "$usr/share/kalvo/SAMPLE.VEK" | grep -q '"surveyDate"' ||
        fail "kalvo-inspect on the installed sample"
    run_as_user "$usr/bin/vek-sonvar-convert" "$usr/share/kalvo/DEMO.bin" "$user_home/DEMO.VEK" >/dev/null ||
        fail "vek-sonvar-convert on the installed demonstration image"
    # KALVO opens a document given on its command line and stays open.
    run_as_user timeout -s INT 4 "$usr/bin/kalvo" "$usr/share/kalvo/SAMPLE.VEK" >"$work/kalvo.log" 2>&1
    [ $? -eq 124 ] || fail "kalvo FILE did not stay open: $(cat "$work/kalvo.log")"
    grep -q '^Language=' "$user_home/.config/VEK/preference.ini" 2>/dev/null ||
        fail "kalvo made no preference.ini for the user"
}

installed_before=$(dpkg-query -W -f='${Status}' kalvo 2>/dev/null)
if [ "${KALVO_PACKAGE_INSTALL:-1}" = 0 ]; then
    skip_reason="KALVO_PACKAGE_INSTALL=0"
elif [ "$(id -u)" -ne 0 ]; then
    skip_reason="not root"
elif ! command -v apt-get >/dev/null; then
    skip_reason="no apt-get"
elif [[ $installed_before == *installed* ]]; then
    skip_reason="a kalvo package is installed already"
fi

if [ -z "$skip_reason" ]; then
    apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)
    trap '"${apt[@]}" purge kalvo >/dev/null 2>&1' EXIT
    "${apt[@]}" install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        fail "apt-get install: $(tail -n 20 "$work/apt.log")"
    files=$(dpkg-query -L kalvo 2>/dev/null)
    [ -n "$files" ] || fail "dpkg knows no file of kalvo"
    run_installed /usr
    [ "$(man -w kalvo 2>&1)" = /usr/share/man/man1/kalvo.1.gz ] || fail "man -w kalvo: $(man -w kalvo 2>&1)"
    # Debian's triggers made the survey document type known.
    grep -q 'application/x-vek-survey' /usr/share/mime/globs2 || fail "the MIME cache lacks survey documents"

    "${apt[@]}" purge kalvo >"$work/purge.log" 2>&1 || fail "apt-get purge: $(tail -n 20 "$work/purge.log")"
    trap - EXIT
    dpkg-query -W -f='${Status}' kalvo 2>/dev/null | grep -q installed && fail "kalvo still installed"
    left=$(while read -r file; do
        # Folders that hold other files, or that another package ships too.
        [ -d "$file" ] && { [ -n "$(ls -A "$file")" ] || dpkg-query -S "$file" >/dev/null 2>&1; } && continue
        [ -e "$file" ] || [ -L "$file" ] && echo "$file"
    done <<<"$files")
    [ -z "$left" ] || fail "left after the purge: $left"
    grep -q 'application/x-vek-survey' /usr/share/mime/globs2 && fail "the MIME cache keeps survey documents"
    # The user's own files stay, as Debian expects.
    [ -f "$user_home/.config/VEK/preference.ini" ] || fail "the purge took the user's preferences"
    echo "installed with apt-get, ran, purged: nothing of the package left"
else
    echo "SKIP system install ($skip_reason): checking the commands unpacked with dpkg -x"
    run_installed "$work/unpacked/usr"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
rm -rf "$work"
echo "package $(basename "$deb"): all checks passed"
