#!/usr/bin/env bash
# Builds the Debian package kalvo_<version>-<revision>_amd64.deb and says
# where it wrote it.
#
#     scripts/make-deb.sh [--build DIR] [--out DIR] [--revision N]
#
# Without --build it configures and builds a build folder of its own
# (build-deb/build, Release, no tests or benchmarks, Debian's hardening flags
# from dpkg-buildflags); with --build it packages an already built tree as it
# is. The version is project(VERSION) of CMakeLists.txt, the revision 1 unless
# told; packaging/debian/changelog must have an entry for that version. The
# package is written to --out (default build-deb/).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=""
out="$top/build-deb"
revision=1
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build="$(realpath "$2")"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    --revision) revision="$2"; shift 2 ;;
    -h | --help) sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "make-deb.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
for tool in dpkg-deb dpkg-gencontrol dpkg-shlibdeps gzip; do
    command -v "$tool" >/dev/null ||
        { echo "make-deb.sh: $tool is missing (Debian package dpkg-dev)" >&2; exit 1; }
done
umask 022

if [ -z "$build" ]; then
    # dpkg-buildflags maps the source folder to "." in the debug paths.
    cd "$top"
    build="$top/build-deb/build"
    if [ ! -f "$build/build.ninja" ]; then
        launcher=()
        command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        # Debian's flags: fortified functions, stack protector, relro and
        # immediate binding, as the binaries of Debian's archive have them.
        export DEB_BUILD_MAINT_OPTIONS=hardening=+all
        CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
            LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
            cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX=/usr -DKALVO_TESTS=OFF -DKALVO_BENCH=OFF "${launcher[@]}"
    fi
    cmake --build "$build"
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "make-deb.sh: $build is no configured build folder" >&2; exit 1; }
full_version="$version-$revision"
changelog="$top/packaging/debian/changelog"
if [ "$(dpkg-parsechangelog -l "$changelog" -S Version)" != "$full_version" ]; then
    echo "make-deb.sh: $changelog has no entry for $full_version at its top" >&2
    exit 1
fi

# dpkg-gencontrol and dpkg-shlibdeps work in a source tree's debian/ folder;
# this one holds only what they read.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
cp "$top/packaging/debian/control" "$changelog" "$work/debian/"
root="$work/debian/kalvo"

DESTDIR="$root" cmake --install "$build" --prefix /usr --strip >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }

# What dh_strip removes beyond the symbols: the compiler's notes.
strip --remove-section=.comment --remove-section=.note "$root"/usr/bin/*

doc="$root/usr/share/doc/kalvo"
install -d "$doc" "$root/usr/share/lintian/overrides"
install -m 644 "$top/packaging/debian/copyright" "$doc/copyright"
gzip -9n <"$changelog" >"$doc/changelog.Debian.gz"
install -m 644 "$top/packaging/debian/lintian-overrides" "$root/usr/share/lintian/overrides/kalvo"
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
# The install's own modes, without the build user's group write bits.
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f ! -path "$root/usr/bin/*" -exec chmod 644 {} +
chmod 755 "$root"/usr/bin/*

# dpkg-shlibdeps finds the package of a binary by the DEBIAN folder above it.
install -d "$root/DEBIAN"
(cd "$work" && dpkg-shlibdeps -Tdebian/kalvo.substvars debian/kalvo/usr/bin/*)
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$root/DEBIAN/md5sums"
(cd "$work" && dpkg-gencontrol -pkalvo -v"$full_version" -Tdebian/kalvo.substvars -Pdebian/kalvo)

mkdir -p "$out"
deb="$out/kalvo_${full_version}_$(dpkg-architecture -qDEB_HOST_ARCH)"
deb="$deb.deb"
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$changelog" -S Timestamp)" \
    dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "Wrote $deb"
