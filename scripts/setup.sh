# Sourced by the scripts: installs the Debian packages the build and the tests need, when missing.
# shellcheck shell=bash

QUILLON_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-private-dev qt6-svg-dev libqt6svg6 libgl-dev libsqlite3-dev zlib1g-dev
    libhunspell-dev hunspell-en-gb libfontconfig-dev
    fonts-liberation fonts-dejavu-core
    xvfb xauth python3 python3-xlib
    dpkg-dev file desktop-file-utils appstream shared-mime-info libglib2.0-bin
    libzip-dev poppler-utils unzip pandoc
    fonts-noto-core fonts-droid-fallback fonts-symbola
    ccache
)

quillon_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Builds compile through ccache when it is installed (unless a launcher is already chosen), so a
# build folder made afresh, another preset or a fresh clone compiles only what changed since the
# cache last saw it. It takes effect when a build folder is first configured.
quillon_compiler_cache() {
    command -v ccache >/dev/null || return 0
    export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
    export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
}

quillon_setup() {
    quillon_install_packages "${QUILLON_PACKAGES[@]}"
    quillon_compiler_cache
}
