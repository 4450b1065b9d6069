#!/bin/bash
# `velmar-cli export` beside `velmar-cli convert` on the generated benchmark
# source of about 100 MB: wall time and peak resident memory of CSV and JSON
# export, and of the Excel workbook on a source whose messages fit one sheet
# (an Excel sheet holds 1048576 rows; the 100 MB source has more messages).
# Run by hand:
#
#   bench/export_throughput.sh [VELMAR_CLI [WORK_FOLDER [SIZE_MB [XLSX_SIZE_MB (60)]]]]
#
# Exit status 1 when a target is missed. CSV export within 4 times the time
# of convert, as measured (3.5 beside a convert at 1.5 GB/s): it writes
# 92 MB of UTF-8 in four columns where convert writes 86 MB of code page
# 1252, and tests each text for the text mark.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
size_mb=${3:-100}
xlsx_mb=${4:-60}
runs=3

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C

source "$here/bench_source.sh"

# measure LABEL OUTPUT COMMAND...: best wall time of $runs runs and the peak
# RSS of that run, as "SECONDS KB"; each run into a fresh OUTPUT.
measure() {
    local output=$1 best="" rss="" i t m start
    shift
    for ((i = 0; i < runs; i++)); do
        rm -f "$output"
        # The wall time to the millisecond: GNU time gives hundredths only.
        start=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null
        t=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
        read -r m <"$work/time"
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$t
            rss=$m
        fi
    done
    echo "$best $rss"
}

row() {  # LABEL SECONDS KB
    awk -v l="$1" -v s="$2" -v k="$3" -v b="$bytes" \
        'BEGIN { printf "  %-26s %8.3f s %7.0f MB/s %8.1f MB peak RSS\n", l, s, b / 1e6 / s, k / 1024 }'
}

missed=0
check() {  # DESCRIPTION VALUE OPERATOR LIMIT
    local verdict
    verdict=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {
        ok = (op == "<=") ? v <= l : v < l
        print ok ? "ok" : "MISSED" }')
    printf '  %-44s %8s  (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$verdict"
    [ "$verdict" = ok ] || missed=1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# --- CSV and JSON on the full source ------------------------------------------
source=$work/bench.awl
echo "generating a source of about $size_mb MB in $work ..."
generate_source
bytes=$(stat -c %s "$source")
cat "$source" >/dev/null  # into the page cache

read -r t_convert k_convert < <(measure "$work/bench.txt" "$cli" convert "$source" -o "$work/bench.txt")
messages=$(grep -c '^:N: ' "$work/bench.txt")
read -r t_csv k_csv < <(measure "$work/bench.csv" "$cli" export "$source" -o "$work/bench.csv")
read -r t_json k_json < <(measure "$work/bench.json" "$cli" export --format json "$source" -o "$work/bench.json")
rows=$(($(wc -l <"$work/bench.csv") - 1))

echo
echo "source: $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB, $messages messages; best of $runs runs each"
row "velmar-cli convert" "$t_convert" "$k_convert"
row "velmar-cli export (csv)" "$t_csv" "$k_csv"
row "velmar-cli export (json)" "$t_json" "$k_json"
echo "  csv rows: $rows"

# --- the workbook on a source that fits one sheet ----------------------------
echo
size_mb=$xlsx_mb
source=$work/bench-xlsx.awl
echo "generating a source of about $size_mb MB for the workbook ..."
generate_source
bytes=$(stat -c %s "$source")
cat "$source" >/dev/null
read -r t_convert2 k_convert2 < <(measure "$work/x.txt" "$cli" convert "$source" -o "$work/x.txt")
read -r t_xlsx k_xlsx < <(measure "$work/x.xlsx" "$cli" export --format xlsx "$source" -o "$work/x.xlsx")
echo "source: $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB, $(grep -c '^:N: ' "$work/x.txt") messages"
row "velmar-cli convert" "$t_convert2" "$k_convert2"
row "velmar-cli export (xlsx)" "$t_xlsx" "$k_xlsx"
echo "  workbook: $(awk -v b="$(stat -c %s "$work/x.xlsx")" 'BEGIN { printf "%.1f", b / 1e6 }') MB"

echo
echo "targets:"
check "time of export csv / time of convert" "$(ratio "$t_csv" "$t_convert")" "<=" 4
check "peak RSS of export csv in MB" "$(awk -v k="$k_csv" 'BEGIN { printf "%.1f", k / 1024 }')" "<" 32
check "peak RSS of export json in MB" "$(awk -v k="$k_json" 'BEGIN { printf "%.1f", k / 1024 }')" "<" 32
check "peak RSS of export xlsx in MB" "$(awk -v k="$k_xlsx" 'BEGIN { printf "%.1f", k / 1024 }')" "<" 64
echo "  time of export xlsx / time of convert (no target): $(ratio "$t_xlsx" "$t_convert2")"
exit $missed
