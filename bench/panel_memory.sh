#!/bin/bash
# Peak resident memory of every panel export (hmi-alarms, hmi-tags,
# alarms-csv, tags-csv, unified-alarms, unified-tags) of 1 and of 8 sources
# of 9,999 messages each, without and with a message list of 10 languages
# (export --texts), of a source of 9,991 texts of 255 characters with a
# list of 12 languages of 245, of a source of about 100 MB that is refused,
# and of the message list export with a list of about 100 MB (about 600,000
# rows), one of 4,000 language columns and one of 9,999 rows of 64 languages
# of 255 characters (about 160 MB) for the source of 9,991 texts. Run by hand:
#
#   bench/panel_memory.sh [VELMAR_CLI [WORK_FOLDER]]
#
# Target: every run under 64 MB peak RSS (GNU time). A run that is refused
# (as the 4,000-language list and the 100 MB source are) counts by its
# memory too. Prints a table; exit status 1 when a target is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../build/bin/velmar-cli}
work=${2:-}
limit_kb=$((64 * 1024))

[ -x "$cli" ] || { echo "velmar-cli not found: $cli (build it, or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
if [ -z "$work" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
export LC_ALL=C
languages=en-US,pl-PL,cs-CZ,hu-HU,ru-RU,zh-CN,fr-FR,es-ES,it-IT,nl-NL

sources=()
for i in 1 2 3 4 5 6 7 8; do
    awk -v db=$((20 + i)) 'BEGIN {
        printf "DATA_BLOCK DB %d\r\nTITLE =\r\n  STRUCT \r\n", db
        for (n = 1; n <= 9999; n++)
            printf "   Stoer_%04d : BOOL ; //Motorschutz Hydraulikpumpe %d ausgel\366st Halle 2\r\n", n, n
        printf "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n"
    }' >"$work/DB2$i.AWL"
    sources+=("$work/DB2$i.AWL")
done

# The list: every message of the 8 sources translated into the 10 languages.
"$cli" export --languages "$languages" "${sources[@]}" -o "$work/empty.csv" >/dev/null
awk -F';' 'BEGIN { OFS = ";" }
    NR == 1 { print; next }
    { for (c = 5; c <= 14; c++) $c = "\303\234bersetzung " c " \305\274\303\263\305\202\304\207 " $1; $15 = "Warnings"; print }' \
    "$work/empty.csv" >"$work/list.csv"

# A 16-message source, a list of about 100 MB for it, one of 4,000 languages.
awk 'BEGIN {
    printf "DATA_BLOCK DB 13\r\nTITLE =\r\n  STRUCT \r\n"
    for (n = 1; n <= 16; n++)
        printf "   Stoer_%04d : BOOL ; //Meldung %d\r\n", n, n
    printf "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n"
}' >"$work/DB13.AWL"
awk 'BEGIN {
    printf "Nummer;Text;Zeile;Baustein;Text [en-US]\r\n"
    for (i = 0; written < 100000000; i++) {
        line = sprintf("%04d;Meldung %d der Liste, ein kurzer Text wie ihn ein Panel zeigt;%d;DB %d;" \
                       "Message %d of the list, a short text as a panel shows it\r\n", i % 9999 + 1, i, i, int(i / 9999) + 1, i)
        printf "%s", line
        written += length(line)
    }
}' >"$work/big.csv"
awk 'BEGIN {
    printf "Nummer;Text;Zeile;Baustein"
    for (c = 1; c <= 4000; c++)
        printf ";Text [aa-C%04d]", c
    printf "\r\n"
    for (r = 1; r <= 1000; r++) {
        printf "%04d;Meldung %d;%d;DB %d", r % 16 + 1, r, r, int(r / 16) + 1
        for (c = 1; c <= 4000; c++)
            printf ";t"
        printf "\r\n"
    }
}' >"$work/wide.csv"

# 9,991 messages of 255 characters, a list of 12 languages of 245 for them.
awk 'BEGIN {
    printf "DATA_BLOCK DB 30\r\nTITLE =\r\n  STRUCT \r\n"
    for (n = 1; n <= 9991; n++) {
        printf "   Stoer_%04d : BOOL ; //%04d", n, n
        for (c = 5; c <= 255; c++) printf "x"
        printf "\r\n"
    }
    printf "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n"
}' >"$work/DB30.AWL"
# A list of DB 30: ROWS rows, each with LANGUAGES translations of its
# number and PAD letters.
translated_list() {  # ROWS LANGUAGES PAD LETTER
    awk -v rows="$1" -v languages="$2" -v padding="$3" -v letter="$4" 'BEGIN {
        pad = ""
        for (c = 1; c <= padding; c++) pad = pad letter
        printf "Nummer;Text;Zeile;Baustein"
        for (l = 1; l <= languages; l++) printf ";Text [aa-C%04d]", l
        printf "\r\n"
        for (n = 1; n <= rows; n++) {
            printf "%04d;t;%d;DB 30", n, n
            for (l = 1; l <= languages; l++) printf ";%04d%s", n, pad
            printf "\r\n"
        }
    }'
}
translated_list 9991 12 241 y >"$work/long.csv"

# The most a list may hold for one block: 9,999 rows of 64 languages of 255.
translated_list 9999 64 251 z >"$work/wide64.csv"

# A source of about 100 MB refused at the DB's length: fields without number.
awk 'BEGIN {
    printf "DATA_BLOCK DB 31\r\n  STRUCT\r\n"
    for (i = 1; written < 100000000; i++) {
        line = sprintf("   Feld_%d : BOOL ; //Motorschutz Hydraulikpumpe %d ausgeloest Halle 2\r\n", i, i)
        printf "%s", line
        written += length(line)
    }
    printf "  END_STRUCT ;\r\n"
}' >"$work/refused.awl"

failed=0
printf '%-16s %-8s %-6s %8s %7s %s\n' format sources list "peak MB" seconds exit
run() {
    local format=$1 count=$2 list=$3
    shift 3
    local status=0
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" "$@" >/dev/null 2>"$work/err" || status=$?
    read -r s kb < <(tail -n 1 "$work/time")
    local mark=""
    if [ "$kb" -ge "$limit_kb" ]; then
        mark="  over 64 MB"
        failed=1
    fi
    printf '%-16s %-8s %-6s %8.1f %7s %s%s\n' "$format" "$count" "$list" "$(echo "$kb / 1024" | bc -l)" "$s" \
        "$status" "$mark"
    if [ "$status" -ne 0 ]; then
        head -n 1 "$work/err" | cut -c 1-150
    fi
}
for format in hmi-alarms hmi-tags alarms-csv tags-csv unified-alarms unified-tags; do
    for count in 1 8; do
        run "$format" "$count" none export --format "$format" "${sources[@]:0:$count}" -o "$work/out.$format"
        run "$format" "$count" 10 export --format "$format" --texts "$work/list.csv" "${sources[@]:0:$count}" \
            -o "$work/out.$format"
    done
done
for format in hmi-alarms hmi-tags alarms-csv unified-alarms; do
    run "$format" 1 12x245 export --format "$format" --texts "$work/long.csv" "$work/DB30.AWL" -o "$work/out.$format"
done
for format in hmi-alarms hmi-tags alarms-csv tags-csv unified-alarms unified-tags; do
    run "$format" 1 refused export --format "$format" "$work/refused.awl" -o "$work/out.$format"
done
run csv 1 100MB export --texts "$work/big.csv" "$work/DB13.AWL" -o "$work/out.csv"
run csv 1 4000lang export --texts "$work/wide.csv" "$work/DB13.AWL" -o "$work/out.csv"
for format in csv xlsx json; do
    run "$format" 1 64x255 export --texts "$work/wide64.csv" "$work/DB30.AWL" -o "$work/out.$format"
done
run hmi-alarms 1 4000lang export --format hmi-alarms --texts "$work/wide.csv" "$work/DB13.AWL" -o "$work/out.xlsx"
exit $failed
