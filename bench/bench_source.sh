# Sourced by the benchmarks: generate_source writes $source, a fault-message
# DB source of about $size_mb MB (scratch files in $work).

# --- the source: one huge declaration in cp1252 with CR LF line ends --------
generate_source() {
    local oe=$'\xf6' ae=$'\xe4' ue=$'\xfc' sz=$'\xdf' Ue=$'\xdc'
    # One block of about 1 MB: fault bits with German texts, some reserve
    # bits without a name number, some without a comment.
    awk -v oe="$oe" -v ae="$ae" -v ue="$ue" -v sz="$sz" -v Ue="$Ue" 'BEGIN {
        ORS = "\r\n"
        split("F" oe "rderband|Hubwerk|Drehtisch|Pressenantrieb|Gebl" ae "se|K" ue "hlwasserpumpe|Schie" sz "ventil|Rolltor", part, "|")
        split("Motorschutzschalter ausgel" oe "st|Endlage nicht erreicht|" Ue "bertemperatur Getriebe|Not-Aus bet" ae "tigt|Druckw" ae "chter angesprochen|Laufzeit" ue "berwachung|Sicherung F" (0) " gefallen|T" ue "r offen, Schutzkreis unterbrochen", fault, "|")
        for (k = 0; k < 12000; k++) {
            nr = int(k / 8) % 2 ? k - 7 : k + 9
            if (k % 97 == 96)
                printf "   Reserve_%d : BOOL ; //Reserve\r\n", k
            else if (k % 61 == 60)
                printf "   Hilfsbit_%d : BOOL ;\r\n", k
            else
                printf "   Stoer_%04d : BOOL ; //%s %d: %s\r\n", nr % 10000, part[k % 8 + 1], k % 23 + 1, fault[int(k / 8) % 8 + 1]
        }
    }' >"$work/block"
    local block_bytes reps i
    block_bytes=$(stat -c %s "$work/block")
    reps=$(((size_mb * 1000000 + block_bytes - 1) / block_bytes))
    {
        printf 'DATA_BLOCK DB 13\r\nTITLE = St%sermeldungen Halle 2\r\nAUTHOR : Technik\r\nVERSION : 0.1\r\n\r\n\r\n  STRUCT\r\n' "$oe"
        for ((i = 0; i < reps; i++)); do cat "$work/block"; done
        printf '  END_STRUCT ;\r\nBEGIN\r\n   Stoer_0009 := FALSE;\r\nEND_DATA_BLOCK\r\n'
    } >"$source"
    rm -f "$work/block"
}

# generate_positional_source FILE LINES: a declaration of LINES message
# lines (a multiple of 100000) without any "Stoer_", numbered by position.
generate_positional_source() {
    local file=$1 lines=$2
    local block=$file.block i
    LC_ALL=C awk 'BEGIN {
        for (k = 0; k < 100000; k++)
            printf "   Bit_%d : BOOL ; //Meldung %d\r\n", k, k % 977
    }' >"$block"
    {
        printf 'DATA_BLOCK DB 14\r\nTITLE = Positionen\r\nVERSION : 0.1\r\n\r\n  STRUCT\r\n'
        for ((i = 0; i < lines / 100000; i++)); do cat "$block"; done
        printf '  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n'
    } >"$file"
    rm -f "$block"
}
