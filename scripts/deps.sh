#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, and
# nothing when they are all there already. Sourced by the other scripts.
KALVO_PACKAGES=(
    cmake ninja-build g++ pkg-config python3
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev
    fonts-liberation2 fonts-dejavu-core
    clang libclang-rt-14-dev
    libbenchmark-dev
    poppler-utils lrzsz xvfb xauth
    libqpdf-dev libssl-dev libdeflate-dev libsqlite3-dev
    libqt6sql6-sqlite libqt6sql6-psql postgresql
    default-jre-headless libpdfbox2-java libactivation-java libjaxb-api-java
    desktop-file-utils appstream shared-mime-info
    libudev-dev umockdev libumockdev-dev
    dpkg-dev lintian man-db
    weston qt6-wayland
)

kalvo_install_deps() {
    local missing=()
    local package
    for package in "${KALVO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The targets of the program folder build/dist: the programs, their
# companions and the documents that ship with them (no tests, no benchmarks).
KALVO_PROGRAM_TARGETS=(
    KALVO kalvo-inspect Survey sonvar-sim sonvar-convert sonvar-download
    kalvo_sample survey_demo_image
)

# kalvo_build TOP [TARGET...]: configures (once) and builds everything, or
# only the targets given.
kalvo_build() {
    local top="$1"
    shift
    if [ ! -f "$top/build/build.ninja" ]; then
        cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
    fi
    if [ $# -gt 0 ]; then
        cmake --build "$top/build" --target "$@"
    else
        cmake --build "$top/build"
    fi
}
