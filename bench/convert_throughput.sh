#!/bin/bash
# Cost of `velmar-cli convert` on a generated fault-message DB source of
# about 100 MB, which writes its import file to a temporary file, syncs it to
# disk and renames it over the old one:
#  - wall time beside `cp` of the same file followed by `sync` of the copy,
#    so that both sides are equally durable;
#  - CPU time (user + system) beside an awk one-liner that does the same
#    conversion (and whose output is compared with velmar-cli's);
#  - peak resident memory of velmar-cli.
# Run by hand, best pinned to one processor:
#
#   taskset -c 2 bench/convert_throughput.sh [VELMAR_CLI [WORK_FOLDER [SIZE_MB]]]
#
# The source stays in the page cache; the writes go to WORK_FOLDER's disk.
# Exit status 1 when a target is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
size_mb=${3:-100}
runs=7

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

# measure TARGET COMMAND...: runs COMMAND $runs times, each into a fresh
# TARGET, and prints the median wall time and the median CPU time (user +
# system, children included) in seconds. The median, since the machine may
# be shared: one slow run does not move it.
measure() {
    local target=$1 walls="" cpus="" i r u s
    shift
    for ((i = 0; i < runs; i++)); do
        rm -f "$target"
        sync
        read -r r u s < <({ TIMEFORMAT='%3R %3U %3S'; time "$@" >/dev/null 2>&1; } 2>&1)
        walls+="$r"$'\n'
        cpus+=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')$'\n'
    done
    echo "$(median "$walls") $(median "$cpus")"
}

median() {  # LINES of numbers
    sort -n <<<"${1%$'\n'}" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cp_sync() {  # SOURCE COPY
    cp "$1" "$2" && sync "$2"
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
read -r w_cli c_cli < <(measure "$import" "$cli" convert "$source" -o "$import")
messages=$(grep -c '^:N: ' "$import")
read -r w_cp c_cp < <(measure "$work/copy.awl" cp_sync "$source" "$work/copy.awl")
read -r w_awk c_awk < <(measure "$work/awk.txt" awk_convert "$source" "$work/awk.txt")
same=$(cmp -s "$import" "$work/awk.txt" && echo "identical" || echo "DIFFERENT")
rss=$(peak_rss_kb "$cli" convert "$source" -o "$import")
leftover=$(find "$work" -name '.*.velmar-*.tmp' | wc -l)

awk_name=$(basename "$(readlink -f "$(command -v awk)")")
row() {  # LABEL WALL CPU
    awk -v l="$1" -v w="$2" -v c="$3" -v b="$bytes" \
        'BEGIN { printf "  %-22s %8.3f s %8.0f MB/s %8.3f s\n", l, w, b / 1e6 / w, c }'
}
echo
echo "source: $mb MB, $messages messages; median of $runs runs each"
printf '  %-22s %10s %13s %10s\n' "" "wall" "" "user+sys"
row "velmar-cli convert" "$w_cli" "$c_cli"
row "cp + sync of the copy" "$w_cp" "$c_cp"
row "awk ($awk_name)" "$w_awk" "$c_awk"
echo "  awk's import file is $same to velmar-cli's; temporary files left: $leftover"
echo "  peak RSS of velmar-cli: $rss kB"
echo

missed=0
check() {  # DESCRIPTION VALUE OPERATOR LIMIT
    local verdict
    verdict=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {
        ok = (op == ">=") ? v >= l : (op == "<=") ? v <= l : v < l
        print ok ? "ok" : "MISSED" }')
    printf '  %-44s %8s  (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$verdict"
    [ "$verdict" = ok ] || missed=1
}
echo "targets:"
check "wall time velmar-cli / (cp + sync)" "$(awk -v p="$w_cp" -v c="$w_cli" 'BEGIN { printf "%.2f", c / p }')" "<=" 1.5
check "CPU time velmar-cli / awk" "$(awk -v a="$c_awk" -v c="$c_cli" 'BEGIN { printf "%.3f", c / a }')" "<=" 0.15
check "peak RSS of velmar-cli in MB" "$(awk -v r="${rss#\~}" 'BEGIN { printf "%.1f", r / 1024 }')" "<" 16
[ "$same" = identical ] || missed=1
[ "$leftover" -eq 0 ] || missed=1
exit $missed
