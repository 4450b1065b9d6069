# Sourced: fetches and unpacks one of Debian's source packages without
# touching the system's apt sources (a private sources list, lists and
# cache under WORK). apt checks the files against Debian's signed index.
#   velmar_debian_source PACKAGE WORK DEST   unpacks into DEST, once
velmar_debian_source() {
    local package=$1 work=$2 dest=$3
    [ -f "$dest/.velmar-unpacked" ] && return 0
    mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
    cat > "$work/apt/sources/debian-src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    local apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources"
                       -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
                       -o APT::Sandbox::User=root)
    if [ ! -f "$work/apt/updated" ]; then
        apt-get "${apt_private[@]}" -qq update && touch "$work/apt/updated"
    fi
    local download=$work/download/$package
    rm -rf "$download" "$dest"
    mkdir -p "$download" "$(dirname "$dest")"
    (cd "$download" && apt-get "${apt_private[@]}" -qq source --download-only "$package")
    local dsc
    dsc=$(ls "$download"/*.dsc | head -n 1)
    dpkg-source --no-check -x "$dsc" "$dest" >"$download/unpack.log" 2>&1 ||
        { cat "$download/unpack.log" >&2; return 1; }
    basename "$dsc" > "$dest/.velmar-source-package"
    touch "$dest/.velmar-unpacked"
}
