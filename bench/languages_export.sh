#!/bin/bash
# Time and peak resident memory of exports of a 9,999-message block with a
# list of 10 languages (export --texts), to xlsx and to the portal alarm
# workbook (hmi-alarms), beside the same exports without a list; and the
# xlsx export of 1 and of 8 sources with the list, whose peak must not grow
# with the number of sources (one block's list at a time). Run by hand:
#
#   bench/languages_export.sh [VELMAR_CLI [WORK_FOLDER]]
#
# Prints one line per run: seconds and peak RSS in MB.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C
languages=en-US,pl-PL,cs-CZ,hu-HU,ru-RU,zh-CN,fr-FR,es-ES,it-IT,nl-NL

awk 'BEGIN {
    printf "DATA_BLOCK DB 13\r\nTITLE =\r\n  STRUCT \r\n"
    for (n = 1; n <= 9999; n++)
        printf "   Stoer_%04d : BOOL ; //Motorschutz Hydraulikpumpe %d ausgel\366st Halle 2\r\n", n, n
    printf "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n"
}' >"$work/DB13.AWL"
for i in 1 2 3 4 5 6 7 8; do
    sed "s/^DATA_BLOCK DB 13/DATA_BLOCK DB 2$i/" "$work/DB13.AWL" >"$work/copy$i.AWL"
done

# The list: every message translated into the 10 languages.
"$cli" export --languages "$languages" "$work/DB13.AWL" -o "$work/empty.csv" >/dev/null
awk -F';' 'BEGIN { OFS = ";" }
    NR == 1 { print; next }
    { for (c = 5; c <= 14; c++) $c = "\303\234bersetzung " c " \305\274\303\263\305\202\304\207 " $1; $15 = "Warnings"; print }' \
    "$work/empty.csv" >"$work/list.csv"

run() {
    local name=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" "$@" >/dev/null 2>"$work/err" ||
        { echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r s kb <"$work/time"
    printf '%-44s %6s s %7.1f MB\n' "$name" "$s" "$(echo "$kb / 1024" | bc -l)"
}

echo "9,999 Meldungen, Liste $(du -k "$work/list.csv" | cut -f1) KB mit 10 Sprachen"
run "xlsx ohne Liste" export --format xlsx "$work/DB13.AWL" -o "$work/a.xlsx"
run "xlsx mit Liste (10 Sprachen)" export --format xlsx --texts "$work/list.csv" "$work/DB13.AWL" -o "$work/b.xlsx"
run "hmi-alarms ohne Liste" export --format hmi-alarms "$work/DB13.AWL" -o "$work/c.xlsx"
run "hmi-alarms mit Liste (10 Sprachen)" export --format hmi-alarms --texts "$work/list.csv" "$work/DB13.AWL" -o "$work/d.xlsx"
run "xlsx mit Liste, 8 Quellen" export --format xlsx --texts "$work/list.csv" "$work"/copy[1-8].AWL -o "$work/e.xlsx"
