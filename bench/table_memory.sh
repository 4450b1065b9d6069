#!/bin/bash
# Peak resident memory of `velmar-cli generate --texts` on a table of about
# 100 MB (every number 1...9984 over and over, each with its own text), of
# `velmar-cli diff` on a source of about 100 MB against itself and on a
# table of about 100 MB with a number per row against itself. Run by hand:
#
#   bench/table_memory.sh [VELMAR_CLI [WORK_FOLDER [SIZE_MB]]]
#
# Target: generate --texts stays under 32 MB whatever the table's size (it
# keeps one text per number and a 256 KiB piece of the file); diff stays
# under 64 MB for the source and the table alike (it holds at most 65536
# messages at once and sorts the rest into scratch files; the table is read
# row by row).
# Exit status 1 when a target is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
size_mb=${3:-100}
limit_kb=$((32 * 1024))
diff_limit_kb=$((64 * 1024))

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C

awk -v size=$((size_mb * 1000000)) 'BEGIN {
    printf "Nummer;Text;Zeile;Baustein\r\n"
    for (i = 0; written < size; i++) {
        n = i % 9984 + 1
        line = sprintf("%04d;Motorschutz Hydraulikpumpe %d ausgel\303\266st Halle 2;%d;DB 14\r\n", n, n, i)
        printf "%s", line
        written += length(line)
    }
}' >"$work/table.csv"
awk -v size=$((size_mb * 1000000)) 'BEGIN {
    printf "DATA_BLOCK DB14\r\n  STRUCT\r\n"
    for (i = 1; written < size; i++) {
        line = sprintf("   Meldung_%d : BOOL ; //Motorschutz Hydraulikpumpe %d ausgeloest Halle 2\r\n", i, i)
        printf "%s", line
        written += length(line)
    }
    printf "  END_STRUCT ;\r\n"
}' >"$work/source.awl"
awk -v size=$((size_mb * 1000000)) 'BEGIN {
    printf "Nummer;Text\r\n"
    for (i = 1; written < size; i++) {
        line = sprintf("%d;Motorschutz Hydraulikpumpe %d ausgel\303\266st Halle 2\r\n", i, i)
        printf "%s", line
        written += length(line)
    }
}' >"$work/list.csv"

/usr/bin/time -f '%e %M' -o "$work/time" "$cli" generate --texts "$work/table.csv" --force "$work/db.awl" >/dev/null
read -r gen_s gen_kb <"$work/time"
/usr/bin/time -f '%e %M' -o "$work/time" "$cli" diff "$work/source.awl" "$work/source.awl" >/dev/null
read -r diff_s diff_kb <"$work/time"
/usr/bin/time -f '%e %M' -o "$work/time" "$cli" diff "$work/list.csv" "$work/list.csv" >/dev/null
read -r table_s table_kb <"$work/time"

printf 'generate --texts %s MB table: %s s, %s KB (target < %s KB)\n' "$size_mb" "$gen_s" "$gen_kb" "$limit_kb"
printf 'diff %s MB source against itself: %s s, %s KB (target < %s KB)\n' "$size_mb" "$diff_s" "$diff_kb" "$diff_limit_kb"
printf 'diff %s MB table against itself: %s s, %s KB (target < %s KB)\n' "$size_mb" "$table_s" "$table_kb" "$diff_limit_kb"
[ "$gen_kb" -lt "$limit_kb" ] && [ "$diff_kb" -lt "$diff_limit_kb" ] && [ "$table_kb" -lt "$diff_limit_kb" ]
