#!/usr/bin/env bash
# Builds the Debian package from the build tree into a temporary folder and
# checks its control fields and contents, its desktop entry, and lintian's
# verdict: no error and no warning (it installs nothing):
#   deb_package_test.sh CPACK BUILD_DIR VERSION MAINTAINER
# A missing lintian or desktop-file-validate fails the test.
# Exit 77 (skipped) where dpkg-deb is missing, but 1 with VELMAR_REQUIRE_TOOLS=1
# (./test.sh, which installs it).
set -u
cpack=$1 build=$2 version=$3 maintainer=$4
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
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer), not $maintainer"
grep -Eq '^[^<>]*[^ <>] <[^@<> ]+@[^@<> ]+>$' <<<"$(field Maintainer)" ||
    fail "Maintainer not of the form 'Name <e-mail>': $(field Maintainer)"
# libxlsxwriter4 comes from the workbook module, which no program links.
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libxlsxwriter4 qt6-translations-l10n; do
    grep -Eq "(^|, )$pkg( |,|$)" <<<"$(field Depends)" || fail "Depends lacks $pkg: $(field Depends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/Velmar ./usr/bin/velmar-cli ./usr/share/applications/velmar.desktop \
            ./usr/share/icons/hicolor/scalable/apps/velmar.svg ./usr/share/mime/packages/velmar-awl.xml \
            ./usr/share/man/man1/velmar-cli.1.gz ./usr/share/man/man1/Velmar.1.gz \
            ./usr/share/doc/velmar/copyright ./usr/share/doc/velmar/changelog.gz \
            ./usr/lib/velmar/modules/velmar_xlsx.so; do
    grep -qx -- "$file" <<<"$contents" || fail "not in the package: $file"
done

# The licence text in the package is the project's own.
dpkg-deb -x "$deb" "$out/root"
copyright=$out/root/usr/share/doc/velmar/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "copyright: not in the machine-readable format"
grep -q '^Copyright: 2026 the Velmar authors$' "$copyright" || fail "copyright: no 'Copyright: 2026 the Velmar authors'"
zcat "$out/root/usr/share/doc/velmar/changelog.gz" | head -n 1 | grep -q "^velmar ($version) " ||
    fail "changelog: first entry is not velmar ($version)"

if command -v desktop-file-validate >/dev/null 2>&1; then
    found=$(desktop-file-validate "$out/root/usr/share/applications/velmar.desktop" 2>&1) ||
        fail "desktop-file-validate: $found"
    [ -z "$found" ] || fail "desktop-file-validate: $found"
else
    fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
fi

if command -v lintian >/dev/null 2>&1; then
    verdict=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>"$out/lintian.err")
    status=$?
    [ "$status" -eq 0 ] || fail "lintian (exit $status): $verdict $(grep -v 'root privileges' "$out/lintian.err")"
    if grep -E '^[EW]: ' <<<"$verdict"; then
        fail "lintian reports errors or warnings"
    fi
else
    fail "lintian is missing (Debian package lintian)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): $(field Depends)"
