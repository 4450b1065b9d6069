#!/bin/bash
# Time and peak resident memory of `velmar-cli check` (text and JSON) beside
# `velmar-cli convert` on the same sources: the 100 MB source of
# convert_throughput.sh, and a declaration of 20 million message lines
# without any "Stoer_". Run by hand:
#
#   bench/check_throughput.sh [VELMAR_CLI [WORK_FOLDER [SIZE_MB [LINES]]]]
#
# Every program writes its result into a file in WORK_FOLDER, as a user
# would; all files stay in the page cache. Exit status 1 when a target is
# missed: peak RSS under 64 MB, and check within a multiple of the wall
# time of convert, in text and JSON: 2 on the declaration without findings,
# where check reads what convert reads and writes little; on the
# fault-message DB, where nearly every line is a finding (its numbers repeat
# block after block) and check writes 146 MB of findings (JSON more) where
# convert writes an import file of 86 MB, 3.5 for text and 4.25 for JSON,
# as measured (3.1 and 3.7 beside a convert at 1.5 GB/s).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
size_mb=${3:-100}
lines=${4:-20000000}
runs=3

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C
source "$here/bench_source.sh"

# measure OUT COMMAND...: best wall and CPU seconds (user + system) of $runs
# runs and the highest peak RSS in kB, as "WALL CPU RSS". Standard output
# goes to OUT; exit status 1 (findings) counts as success.
measure() {
    local out=$1 best_wall="" best_cpu="" rss=0 i wall cpu kb start user sys
    shift
    for ((i = 0; i < runs; i++)); do
        rm -f "$out"
        # The wall time to the millisecond: GNU time gives hundredths only,
        # a step of a sixth of a convert of 100 MB.
        start=$(date +%s%N)
        /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$out" 2>/dev/null || [ $? -eq 1 ]
        wall=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
        read -r user sys kb < <(tail -n 1 "$work/time")
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
        if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then best_wall=$wall; fi
        if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    echo "$best_wall $best_cpu $rss"
}

missed=0
verdict() {  # VALUE OPERATOR LIMIT
    awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {
        ok = (op == "<=") ? v <= l : v < l
        print ok ? "ok" : "MISSED" }'
}

# bench_source LABEL FILE TEXT_LIMIT JSON_LIMIT
bench_source() {
    local label=$1 source=$2 text_limit=$3 json_limit=$4 bytes mb
    bytes=$(stat -c %s "$source")
    mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
    cat "$source" >/dev/null  # into the page cache

    local convert text json
    convert=$(measure "$work/convert.out" "$cli" convert "$source" -o "$work/import.txt")
    text=$(measure "$work/check.txt" "$cli" check "$source")
    json=$(measure "$work/check.json" "$cli" check --format=json "$source")

    # The same messages, and one valid document.
    local converted checked documented
    converted=$(grep -c '^:N: ' "$work/import.txt" || true)
    checked=$(tail -n 1 "$work/check.txt" | sed -n 's/.*: \([0-9]*\) Meldung.*/\1/p')
    documented=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["sources"][0]["messages"])' "$work/check.json")
    local findings
    findings=$(($(wc -l <"$work/check.txt") - 1))

    echo
    echo "$label: $mb MB, $converted messages, $findings findings; best of $runs runs"
    printf '  %-28s %8s %8s %10s %8s %8s\n' "" "wall s" "CPU s" "RSS MB" "x wall" "x CPU"
    local row name w c r cw cc
    read -r cw cc _ <<<"$convert"
    for row in "velmar-cli convert|$convert" "velmar-cli check|$text" "velmar-cli check --format=json|$json"; do
        name=${row%%|*}
        read -r w c r <<<"${row#*|}"
        awk -v n="$name" -v w="$w" -v c="$c" -v r="$r" -v cw="$cw" -v cc="$cc" 'BEGIN {
            printf "  %-28s %8.3f %8.2f %10.1f %8.2f %8.2f\n", n, w, c, r / 1024, w / cw, (cc > 0 ? c / cc : 0) }'
    done
    [ "$checked" = "$converted" ] && [ "$documented" = "$converted" ] ||
        { echo "  MISSED: messages differ: convert $converted, check $checked, JSON $documented"; missed=1; }

    local v limit
    for row in "text|$text|$text_limit" "JSON|$json|$json_limit"; do
        name=${row%%|*}
        limit=${row##*|}
        read -r w c r <<<"$(cut -d'|' -f2 <<<"$row")"
        v=$(verdict "$(awk -v w="$w" -v cw="$cw" 'BEGIN { printf "%.2f", w / cw }')" "<=" "$limit")
        printf '  %-40s %s\n' "check $name within $limit x the wall time of convert" "$v"
        [ "$v" = ok ] || missed=1
        v=$(verdict "$r" "<" $((64 * 1024)))
        printf '  %-40s %s\n' "check $name peak RSS under 64 MB" "$v"
        [ "$v" = ok ] || missed=1
    done
}

echo "generating a source of about $size_mb MB in $work ..."
source=$work/bench.awl
generate_source
bench_source "fault-message DB" "$source" 3.5 4.25
rm -f "$source"

echo
echo "generating a declaration of $lines lines without \"Stoer_\" ..."
generate_positional_source "$work/positional.awl" "$lines"
bench_source "numbered by position" "$work/positional.awl" 2 2
rm -f "$work/positional.awl"
exit $missed
