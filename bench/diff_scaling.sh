#!/bin/bash
# Time of `velmar-cli diff` as its input grows: a table of numbers against
# itself at 1, 10 and 100 MB (seconds per MB should stay flat within a
# factor of 2), and lists of about 0.8 MB with 100, 200 and 400 languages
# (seconds per language and MB alike); peak resident memory of each, and of
# two 100 MB lists with translations of 32,000 characters. Run by hand:
#
#   bench/diff_scaling.sh [VELMAR_CLI [WORK_FOLDER]]
#
# Exit status 1 when a target is missed: the spread of seconds per MB over
# the sizes, and over the language counts, at most 2; every peak under 64 MB.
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
missed=0

# run LABEL FILE_A FILE_B: prints "SECONDS KB" of one diff (exit 0 or 1).
run() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" diff "$2" "$3" >/dev/null 2>&1 || [ $? -eq 1 ]
    tail -n 1 "$work/time"  # behind "Command exited with non-zero status 1"
}

numbers() {  # FILE SIZE_MB: a table of one number per row
    awk -v size=$(($2 * 1000000)) 'BEGIN {
        printf "Nummer;Text\r\n"
        for (i = 1; written < size; i++) {
            line = sprintf("%d;Motorschutz Hydraulikpumpe %d ausgel\303\266st Halle 2\r\n", i, i)
            printf "%s", line
            written += length(line)
        }
    }' >"$1"
}

languages() {  # FILE COUNT MARK: about 0.8 MB over COUNT language columns
    awk -v count="$2" -v mark="$3" 'BEGIN {
        printf "Nummer;Text;Zeile;Baustein"
        for (l = 0; l < count; l++)
            # region letters swapped: never de-DE, the language of "Text"
            printf ";Text [%c%c-%c%c]", 97 + int(l / 26), 97 + l % 26, 65 + l % 26, 65 + int(l / 26)
        printf "\r\n"
        rows = int(800000 / (count * 12))
        for (n = 1; n <= rows; n++) {
            printf "%d;Meldung %d;%d;DB 13", n, n, n + 1
            for (l = 0; l < count; l++)
                printf ";%s%d-%d", (n % 7 == 0 && l % 5 == 0) ? mark : "w", n, l
            printf "\r\n"
        }
    }' >"$1"
}

spread() {  # VALUES...: highest / lowest
    printf '%s\n' "$@" | awk 'NR == 1 || $1 < lo { lo = $1 } NR == 1 || $1 > hi { hi = $1 } END { printf "%.2f", hi / lo }'
}

verdict() {  # VALUE OPERATOR LIMIT
    awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { print ((op == "<=") ? v <= l : v < l) ? "ok" : "MISSED" }'
}

echo "diff of a table of numbers against itself"
printf '  %8s %8s %10s %10s\n' "MB" "s" "s per MB" "RSS MB"
per_mb=()
for size in 1 10 100; do
    numbers "$work/n$size.csv" "$size"
    mb=$(awk -v b="$(stat -c %s "$work/n$size.csv")" 'BEGIN { printf "%.1f", b / 1e6 }')
    read -r s kb < <(run "" "$work/n$size.csv" "$work/n$size.csv")
    # At least a hundredth of a second: the clock's step.
    p=$(awk -v s="$s" -v m="$mb" 'BEGIN { if (s < 0.01) s = 0.01; printf "%.4f", s / m }')
    per_mb+=("$p")
    awk -v m="$mb" -v s="$s" -v p="$p" -v k="$kb" 'BEGIN { printf "  %8.1f %8.2f %10.4f %10.1f\n", m, s, p, k / 1024 }'
    [ "$(verdict "$kb" "<" $((64 * 1024)))" = ok ] || { echo "  MISSED: peak over 64 MB"; missed=1; }
    rm -f "$work/n$size.csv"
done
v=$(spread "${per_mb[@]}")
printf '  %-40s %6s  (target <= 2)  %s\n' "spread of seconds per MB" "$v" "$(verdict "$v" "<=" 2)"
[ "$(verdict "$v" "<=" 2)" = ok ] || missed=1

echo
echo "diff of about 0.8 MB lists in many languages, a few translations changed"
printf '  %8s %8s %8s %10s %10s\n' "langs" "MB" "s" "s per MB" "RSS MB"
per_mb=()
for count in 100 200 400; do
    languages "$work/a.csv" "$count" w
    languages "$work/b.csv" "$count" x
    mb=$(awk -v b="$(stat -c %s "$work/a.csv")" 'BEGIN { printf "%.2f", b / 1e6 }')
    read -r s kb < <(run "" "$work/a.csv" "$work/b.csv")
    p=$(awk -v s="$s" -v m="$mb" 'BEGIN { if (s < 0.01) s = 0.01; printf "%.4f", s / m }')
    per_mb+=("$p")
    awk -v c="$count" -v m="$mb" -v s="$s" -v p="$p" -v k="$kb" \
        'BEGIN { printf "  %8d %8.2f %8.2f %10.4f %10.1f\n", c, m, s, p, k / 1024 }'
    [ "$(verdict "$kb" "<" $((64 * 1024)))" = ok ] || { echo "  MISSED: peak over 64 MB"; missed=1; }
done
rm -f "$work/a.csv" "$work/b.csv"
v=$(spread "${per_mb[@]}")
printf '  %-40s %6s  (target <= 2)  %s\n' "spread of seconds per MB" "$v" "$(verdict "$v" "<=" 2)"
[ "$(verdict "$v" "<=" 2)" = ok ] || missed=1

echo
echo "two lists of about 100 MB with translations of 32,000 characters"
for mark in w x; do
    awk -v mark="$mark" 'BEGIN {
        t = "tttttttt"
        while (length(t) < 32000)
            t = t t
        t = substr(t, 1, 32000)
        printf "Nummer;Text;Zeile;Baustein;Text [en-US]\r\n"
        for (n = 1; n <= 3100; n++)
            printf "%d;Meldung %d;%d;DB 13;%s%s\r\n", n, n, n + 1, (n % 100 == 0) ? mark : "w", t
    }' >"$work/long-$mark.csv"
done
read -r s kb < <(run "" "$work/long-w.csv" "$work/long-x.csv")
awk -v s="$s" -v k="$kb" 'BEGIN { printf "  %.2f s, peak %.1f MB\n", s, k / 1024 }'
v=$(verdict "$kb" "<" $((64 * 1024)))
printf '  %-40s %s\n' "peak under 64 MB" "$v"
[ "$v" = ok ] || missed=1
exit $missed
