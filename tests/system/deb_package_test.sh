#!/usr/bin/env bash
# Builds the Debian package from the build tree into a temporary folder and
# checks its control fields and contents (it installs nothing):
#   deb_package_test.sh CPACK BUILD_DIR VERSION
# Exit 77 (skipped) where dpkg-deb is missing, but 1 with VELMAR_REQUIRE_TOOLS=1
# (./test.sh, which installs it).
set -u
cpack=$1 build=$2 version=$3
if ! command -v dpkg-deb >/dev/null 2>&1; then
    [ "${VELMAR_REQUIRE_TOOLS:-0}" = 1 ] && { echo "FAIL: dpkg-deb is missing" >&2; exit 1; }
    echo "SKIP: dpkg-deb is missing; no Debian package here"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
deb=$(ls "$out"/velmar_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { ls -la "$out" >&2; echo "FAIL: no velmar_${version}_*.deb" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmar ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = devel ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "Velmar project" ] || fail "Maintainer: $(field Maintainer)"
for pkg in libqt6widgets6 libqt6gui6 libqt6core6; do
    grep -Eq "(^|, )$pkg( |,|$)" <<<"$(field Depends)" || fail "Depends lacks $pkg: $(field Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/Velmar ./usr/bin/velmar-cli ./usr/share/applications/velmar.desktop \
            ./usr/share/icons/hicolor/scalable/apps/velmar.svg ./usr/share/mime/packages/velmar-awl.xml \
            ./usr/share/man/man1/velmar-cli.1.gz; do
    grep -qx -- "$file" <<<"$contents" || fail "not in the package: $file"
done

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): $(field Depends)"
