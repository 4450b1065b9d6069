# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: velmar_install_packages PACKAGE...

velmar_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Es fehlen Pakete (${missing[*]}), und weder root noch sudo stehen zur Verfügung." >&2
            return 1
        fi
    fi
    echo "Installiere: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs.
VELMAR_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev
    libxlsxwriter-dev libcsv-dev libminizip-dev libexpat1-dev
    fonts-dejavu-core fonts-liberation qt6-translations-l10n
)
# What the tests need beyond that.
VELMAR_TEST_PACKAGES=(
    g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine zip unzip
    qt6-base-dev-tools libz-mingw-w64-dev dpkg-dev librsvg2-bin icoutils
    libgtest-dev libgmock-dev python3-openpyxl libreoffice-calc-nogui python3-uno
    xvfb xauth xdotool x11-apps imagemagick groff-base libxml2-utils
    lintian desktop-file-utils strace
    clang libclang-rt-14-dev
)
