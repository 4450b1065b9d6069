#!/bin/bash
# Throughput of `velmar-cli convert` on a generated fault-message DB source of
# about 100 MB, beside `cp` of the same file and an awk one-liner that does
# the same conversion; peak resident memory of velmar-cli. Run by hand:
#
#   bench/convert_throughput.sh [VELMAR_CLI [WORK_FOLDER [SIZE_MB]]]
#
# All files stay in the page cache, so the figures are those of the programs,
# not of the disk. Exit status 1 when a target is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
size_mb=${3:-100}
runs=3

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C
source=$work/bench.awl

# generate_source: the benchmark source, shared with the other benchmarks.
source "$here/bench_source.sh"

awk_convert() {
    awk 'BEGIN { RS = "\r\n|\r"; ORS = "\r\n" }
        !s { s = index($0, "STRUCT") > 0; next }
        index($0, "END_STRUCT") { exit }
        (c = index($0, "//")) {
            p = index($0, "Stoer_")
            n = p ? substr($0, p + 6, 4) : sprintf("%04d", int(k / 8) % 2 ? k - 7 : k + 9)
            k++
            print ":N: " n
            print ":T: \"" substr($0, c + 2) "\""
        }' "$1" >"$2"
}

now_ns() { date +%s%N; }

# best_seconds LABEL TARGET COMMAND...: best wall time of $runs runs, each
# into a fresh TARGET.
best_seconds() {
    local target=$1 best="" start end t i
    shift
    for ((i = 0; i < runs; i++)); do
        rm -f "$target"
        start=$(now_ns)
        "$@" >/dev/null
        end=$(now_ns)
        t=$((end - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

peak_rss_kb() {
    if /usr/bin/time --version >/dev/null 2>&1; then
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
        cat "$work/rss"
        return
    fi
    # Without GNU time: sample the high-water mark until the program ends.
    "$@" >/dev/null &
    local pid=$! hwm=0 v
    while v=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [ -n "$v" ]; do
        hwm=$v
        sleep 0.01
    done
    wait "$pid"
    echo "~$hwm"
}

echo "generating a source of about $size_mb MB in $work ..."
generate_source
bytes=$(stat -c %s "$source")
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
cat "$source" >/dev/null  # into the page cache

import=$work/bench.txt
t_cli=$(best_seconds "$import" "$cli" convert "$source" -o "$import")
messages=$(grep -c '^:N: ' "$import")
t_cp=$(best_seconds "$work/copy.awl" cp "$source" "$work/copy.awl")
t_awk=$(best_seconds "$work/awk.txt" awk_convert "$source" "$work/awk.txt")
same=$(cmp -s "$import" "$work/awk.txt" && echo "identical" || echo "DIFFERENT")
rss=$(peak_rss_kb "$cli" convert "$source" -o "$import")

awk_name=$(basename "$(readlink -f "$(command -v awk)")")
row() {  # LABEL SECONDS
    awk -v l="$1" -v s="$2" -v b="$bytes" 'BEGIN { printf "  %-20s %8.3f s %8.0f MB/s\n", l, s, b / 1e6 / s }'
}
echo
echo "source: $mb MB, $messages messages; best of $runs runs each"
row "velmar-cli convert" "$t_cli"
row "cp" "$t_cp"
row "awk ($awk_name)" "$t_awk"
echo "  awk's import file is $same to velmar-cli's"
echo "  peak RSS of velmar-cli: $rss kB"
echo

missed=0
check() {  # DESCRIPTION VALUE OPERATOR LIMIT
    local verdict
    verdict=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {
        ok = (op == ">=") ? v >= l : (op == "<=") ? v <= l : v < l
        print ok ? "ok" : "MISSED" }')
    printf '  %-40s %8s  (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$verdict"
    [ "$verdict" = ok ] || missed=1
}
echo "targets:"
check "speed of velmar-cli / speed of awk" "$(awk -v a="$t_awk" -v c="$t_cli" 'BEGIN { printf "%.2f", a / c }')" ">=" 3
check "time of velmar-cli / time of cp" "$(awk -v p="$t_cp" -v c="$t_cli" 'BEGIN { printf "%.2f", c / p }')" "<=" 5
check "peak RSS of velmar-cli in MB" "$(awk -v r="${rss#\~}" 'BEGIN { printf "%.1f", r / 1024 }')" "<" 16
[ "$same" = identical ] || missed=1
exit $missed
