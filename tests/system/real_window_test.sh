#!/usr/bin/env bash
# The real program on a real X server, driven as a user drives it:
#   real_window_test.sh VELMAR EXAMPLES_DIR OUTPUT_DIR [EMULATOR]
# Starts Xvfb on a free display and `Velmar SOURCE IMPORT` with an existing
# IMPORT, waits for the window, checks that its controls stand where they
# were designed, goes with Tab to "ProTool Importdatei erzeugen" once the
# timer has enabled it and presses Enter, answers the overwrite question with
# Enter ("&Ja"), waits until the import file holds the expected bytes, checks
# the pauses of the conversion, opens "Extras" > "AWL-Quelle erzeugen" from
# the keyboard, checks the dialog's layout, has it write a block of 20 fields
# that must equal data/DB42.AWL (the Linux program's), takes screenshots into
# OUTPUT_DIR and ends the program with Esc. Exit 77 (skipped) only when
# Xvfb is missing or cannot start, and 1 then with VELMAR_REQUIRE_TOOLS=1
# (./test.sh, which installs it). With EMULATOR (wine) VELMAR is the
# Windows program, started with Windows paths.
set -u
velmar=$1 examples=$2 outdir=$3 emulator=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$outdir"
work=$(mktemp -d)
xvfb_pid='' app_pid=''
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/velmar.log" ] && sed 's/^/  Velmar: /' "$work/velmar.log" >&2
    exit 1
}
skip() {
    [ "${VELMAR_REQUIRE_TOOLS:-0}" = 1 ] && fail "$*"
    echo "SKIP: $*"
    exit 77
}

# --- the X server: Xvfb picks a free display itself and tells it on fd 5
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian package xvfb)"
for tool in xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (Debian packages xdotool, imagemagick)"
done
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
echo "Xvfb on $DISPLAY"

# --- the files: a source and an import file that exists already
source="$work/Quelle DB13.AWL"
import="$work/Import DB13.txt"
cp "$examples/DB13.AWL" "$source"
printf 'alter Inhalt\r\n' >"$import"
# Steps of the engine: one per line up to the one holding END_STRUCT.
steps=$(tr -d '\n' <"$source" | tr '\r' '\n' | grep -n -m 1 END_STRUCT | cut -d: -f1)
[ -n "$steps" ] || fail "DB13.AWL holds no END_STRUCT"

# Under AddressSanitizer: the X keyboard library hands strndup() strings
# without a NUL inside the length, which only the strict string check of our
# own sanitizer run objects to.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
if [ -n "$emulator" ]; then
    # A wineserver left from earlier runs keeps the display it started with.
    wineserver -k 2>/dev/null
    "$emulator" "$velmar" "$(winepath -w "$source")" "$(winepath -w "$import")" >"$work/velmar.log" 2>&1 &
else
    "$velmar" "$source" "$import" >"$work/velmar.log" 2>&1 &
fi
app_pid=$!

# window_of NAME SECONDS: the visible window of the program (it sets its
# _NET_WM_PID; under an emulator the X server is the program's alone) whose
# title matches NAME.
window_of() {
    local id deadline=$((SECONDS + $2)) owner=(--pid "$app_pid")
    [ -n "$emulator" ] && owner=()
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$app_pid" 2>/dev/null || fail "Velmar ended while waiting for the window '$1'"
        id=$(xdotool search --all --onlyvisible "${owner[@]}" --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

# colour IMAGE X Y: the pixel's colour as R,G,B.
colour() {
    convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:
}
# client_area IMAGE WIDTH HEIGHT: sets ox, oy to where the client area of
# that size begins in a screenshot of its window: at the bottom, centred
# sideways (the frame that wine draws has borders of equal width, the title
# and the menu bar above; without wine there is no frame).
client_area() {
    local w h
    w=$(identify -format '%w' "$1") h=$(identify -format '%h' "$1")
    ox=$(((w - $2) / 2)) oy=$((h - $3 - (w - $2) / 2))
}
# expect_box IMAGE NAME LEFT TOP WIDTH HEIGHT R,G,B: a control drawn in one
# colour stands where it was designed (in the client area at ox, oy): its
# inner corners on the right (left of them its text may begin) have the
# colour, the pixels just right of it, below it and left of it have not.
expect_box() {
    local image=$1 name=$2 x=$(($3 + ox)) y=$(($4 + oy)) w=$5 h=$6 want=$7 at got
    for at in "$((x + w - 4)) $((y + 3))" "$((x + w - 4)) $((y + h - 4))"; do
        got=$(colour "$image" $at)
        [ "$got" = "$want" ] || fail "$name: $got at ($at) instead of $want, not where it was designed"
    done
    for at in "$((x + w + 2)) $((y + h / 2))" "$((x + w - 4)) $((y + h + 2))" "$((x - 3)) $((y + h / 2))"; do
        got=$(colour "$image" $at)
        [ "$got" != "$want" ] || fail "$name: larger than designed ($want still at $at)"
    done
}
green=10,213,4 white=255,255,255

# --- the main window
wid=$(window_of '^Velmar' 30) || fail "no main window within 30 s"
echo "main window $wid: $(xdotool getwindowname "$wid")"
xdotool windowfocus --sync "$wid" || fail "cannot focus the main window"
# The timer enables "ProTool Importdatei erzeugen" (Button3: 16,160 249x33 in
# the 545x252 form below the menu bar) within a second; its text turns from
# grey to black then.
button3_enabled() {
    local dark
    import -window "$wid" "$work/now.png" 2>/dev/null || return 1
    client_area "$work/now.png" 545 252
    dark=$(convert "$work/now.png" -crop 237x21+$((ox + 22))+$((oy + 166)) +repage -colorspace Gray \
           -threshold 25% -negate -format '%[fx:round(mean*w*h)]' info:) || return 1
    [ "$dark" -gt 50 ]
}
# The designed places (left, top, width, height in the 545x252 client area
# below the menu bar): the green title, the two names and the status line.
main_window_as_designed() {
    client_area "$1" 545 252
    expect_box "$1" Memo1 16 8 513 57 $green
    expect_box "$1" quelle 120 93 409 20 $white
    expect_box "$1" ziel 120 128 409 20 $white
    expect_box "$1" Label1 16 224 513 20 $white
}
# A screenshot may catch the window half painted: looked at again until the
# button is enabled and every control drawn, or the time is up.
deadline=$((SECONDS + 30))
until button3_enabled && (main_window_as_designed "$work/now.png") 2>/dev/null; do
    kill -0 "$app_pid" 2>/dev/null || fail "Velmar ended before the button was enabled"
    if [ "$SECONDS" -ge "$deadline" ]; then
        button3_enabled || fail "the button is not enabled within 30 s"
        break
    fi
    sleep 0.1
done
mv "$work/now.png" "$outdir/main_window_start.png"
main_window_as_designed "$outdir/main_window_start.png"
# The focus starts on BitBtn1, and Tab goes BitBtn1 -> Button1 -> Button2 -> Button3.
xdotool key --delay 150 Tab Tab Tab Return

# --- the overwrite question
if ! box=$(window_of '^Bestätigung$' 15); then
    import -window "$wid" "$outdir/main_window_no_question.png" 2>/dev/null
    fail "no overwrite question within 15 s (screenshot main_window_no_question.png)"
fi
sleep 0.3
import -window "$box" "$outdir/overwrite_question.png" || fail "screenshot of the question"
[ "$(cat "$import")" = $'alter Inhalt\r' ] || fail "the import file changed before the answer"
xdotool windowfocus --sync "$box" || fail "cannot focus the question"
asked=$(date +%s%N)
xdotool key Return

# --- the conversion: 1 s + 2 s of pauses and 10 ms per step, then the file
# is closed and complete
deadline=$((SECONDS + 120))
until cmp -s "$examples/DB13.txt" "$import"; do
    kill -0 "$app_pid" 2>/dev/null || fail "Velmar ended during the conversion"
    [ "$SECONDS" -lt "$deadline" ] || fail "the import file is not complete within 120 s"
    sleep 0.1
done
took_ms=$((($(date +%s%N) - asked) / 1000000))
min_ms=$((3000 + 10 * steps))
echo "conversion of $steps steps done after $took_ms ms (at least $min_ms ms)"
[ "$took_ms" -ge "$min_ms" ] || fail "the conversion took $took_ms ms, less than its pauses ($min_ms ms)"

# --- the final state: the window is idle again and shows the final status.
# Idle: over more than a second (one timer tick) nothing on the window changes.
import -window "$wid" "$outdir/main_window.png" || fail "screenshot after the conversion"
deadline=$((SECONDS + 30))
while :; do
    sleep 1.2
    import -window "$wid" "$work/later.png" || fail "second screenshot"
    changed=$(compare -metric AE "$outdir/main_window.png" "$work/later.png" null: 2>&1)
    [ "$changed" = 0 ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "the window still changes after the conversion ($changed pixels)"
    mv "$work/later.png" "$outdir/main_window.png"
done
# The status line gained text: the window differs from the one at start.
changed=$(compare -metric AE "$outdir/main_window_start.png" "$outdir/main_window.png" null: 2>&1)
[ "$changed" != 0 ] || fail "the window looks as at start"

# --- the DB generator from the menu, by keyboard: Alt, to "Extras", down
# to its first item "AWL-Quelle erzeugen"
block="$work/Neu DB42.AWL"
block_typed=$block
[ -n "$emulator" ] && block_typed=$(winepath -w "$block")
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --delay 200 alt Right Right Down Return
dialog=$(window_of '^Velmar \(C\)$' 15) || {
    import -window root "$outdir/no_generator.png" 2>/dev/null
    fail "no DB generator within 15 s (screenshot no_generator.png)"
}
xdotool windowfocus --sync "$dialog" || fail "cannot focus the DB generator"
sleep 0.5
import -window "$dialog" "$outdir/generator.png" || fail "screenshot of the DB generator"
# Its designed places: title and instructions, the three fields.
client_area "$outdir/generator.png" 372 314
expect_box "$outdir/generator.png" Memo2 16 8 337 33 $green
expect_box "$outdir/generator.png" Memo1 16 48 337 121 $white
expect_box "$outdir/generator.png" Edit3 80 184 113 21 $white
expect_box "$outdir/generator.png" Edit1 80 216 113 21 $white
expect_box "$outdir/generator.png" Edit2 80 248 161 21 $white
# The focus starts on "DB anlegen"; Tab goes to the length, "Schließen", the
# file name, "Durchsuchen...", the title and the block name, each field
# entered with its text selected. Enter in a field presses "DB anlegen".
xdotool key --delay 150 Tab
xdotool type --delay 50 "20"
xdotool key --delay 150 Tab Tab
xdotool type --delay 50 "$block_typed"
xdotool key --delay 150 Tab Tab Tab
xdotool type --delay 50 "DB42"
xdotool key Return
deadline=$((SECONDS + 30))
until cmp -s "$here/data/DB42.AWL" "$block"; do
    kill -0 "$app_pid" 2>/dev/null || fail "Velmar ended while writing the block"
    if [ "$SECONDS" -ge "$deadline" ]; then
        import -window root "$outdir/generator_not_written.png" 2>/dev/null
        [ -f "$block" ] && diff <(tr -d '\r' <"$here/data/DB42.AWL") <(tr -d '\r' <"$block") | head -n 5 >&2
        fail "the DB generator did not write the Linux program's block within 30 s (screenshot generator_not_written.png)"
    fi
    sleep 0.2
done
sleep 0.5
import -window root "$outdir/generator_written.png" 2>/dev/null
# "... Datei wurde erzeugt" is closed with Enter, the dialog with Esc; the
# main window's source is the new block then.
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key Escape
for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^Velmar \(C\)$' 2>/dev/null)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Velmar \(C\)$' 2>/dev/null)" ] || fail "the DB generator stays open after Esc"

# --- Esc presses "Velmar Beenden": the program ends
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Velmar did not end on Esc"
wait "$app_pid"
status=$?
app_pid=''
[ "$status" -eq 0 ] || fail "Velmar ended with status $status"
cmp -s "$examples/DB13.txt" "$import" || fail "the import file changed at the end"
echo "screenshots in $outdir"
