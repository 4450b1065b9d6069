#!/bin/bash
# The workbook writer is a module loaded on first use:
#   xlsx_module_test.sh EXAMPLES_DIR VELMAR_CLI [VELMAR]
# Neither program links libxlsxwriter, OpenSSL, minizip or expat; from the build tree an
# xlsx export loads the module and a CSV export does not; a copy of
# velmar-cli without the module still writes CSV and refuses xlsx in German.
set -u
examples=$1 cli=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for program in "$cli" "$@"; do
    # A build without the window passes an empty name for it.
    [ -n "$program" ] || continue
    needed=$(readelf -d "$program" | grep NEEDED)
    [ -n "$needed" ] || fail "$program: readelf shows no needed libraries"
    if grep -E 'libxlsxwriter|libcrypto|libminizip|libexpat' <<<"$needed"; then
        fail "$program links the workbook's libraries"
    fi
done

cp "$examples/DB13.AWL" "$tmp/db13.awl"

# export FORMAT: runs the export under the loader's trace of the files it loads.
export_traced() {
    LD_DEBUG=files LD_DEBUG_OUTPUT="$tmp/trace" "$cli" export --format "$1" "$tmp/db13.awl" \
        >"$tmp/out" 2>&1 || fail "export $1: $(cat "$tmp/out")"
    cat "$tmp"/trace.* >"$tmp/trace-$1"
    rm -f "$tmp"/trace.*
}
export_traced csv
grep -q velmar_xlsx "$tmp/trace-csv" && fail "a CSV export loads the workbook module"
export_traced xlsx
grep -q 'velmar_xlsx' "$tmp/trace-xlsx" || fail "an xlsx export does not load the module (trace empty?)"
[ "$(head -c 2 "$tmp/db13.xlsx")" = PK ] || fail "no workbook written"

# Without the module: CSV as always, xlsx refused with the reason.
mkdir -p "$tmp/alone/bin"
cp "$cli" "$tmp/alone/bin/"
alone=$tmp/alone/bin/$(basename "$cli")
rm -f "$tmp/db13.csv" "$tmp/db13.xlsx"
"$alone" export --format csv "$tmp/db13.awl" >"$tmp/out" 2>&1 || fail "CSV without the module: $(cat "$tmp/out")"
[ -s "$tmp/db13.csv" ] || fail "CSV without the module: no table"
"$alone" export --format xlsx "$tmp/db13.awl" >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" -ne 0 ] || fail "xlsx without the module: exit 0"
grep -q "Das Modul für Excel-Arbeitsmappen fehlt.*velmar_xlsx" "$tmp/err" || fail "xlsx without the module: '$(cat "$tmp/err")'"
[ -e "$tmp/db13.xlsx" ] && fail "xlsx without the module left a file"

exit $((failures > 0))
