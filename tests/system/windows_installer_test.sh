#!/usr/bin/env bash
# The Windows installer under wine, as a user and as an administrator would
# use it:
#   windows_installer_test.sh BUILD_WINDOWS_DIR [SCREENSHOT_DIR]
# Needs velmar-VERSION-win64-setup.exe and the zip beside it (cpack -G
# "ZIP;NSIS"), and WINEPREFIX (scripts/windows_tests.sh sets its own).
#  - silent, per user (/CurrentUser: wine's user is always an administrator):
#    the folder under %LOCALAPPDATA%\Programs holds the zip's files byte for
#    byte and the uninstaller, HKCU's uninstall entry has its values, the
#    Start menu entry points at the program, no association without /AWL;
#  - the installed velmar-cli.exe converts the example, and the installed
#    Velmar.exe does so through its window (real_window_test.sh), when built;
#  - the silent uninstall leaves the user's files in the folder and
#    removes all the rest;
#  - /AWL: "Öffnen mit" for .awl, removed on uninstall, another program's
#    entry beside it kept;
#  - as administrator: for all users, under Program Files and HKLM;
#  - with a DISPLAY: the installer's pages as screenshots in SCREENSHOT_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
shots=${2:-$build/installer}
here=$(cd "$(dirname "$0")" && pwd)
setup=$(ls "$build"/velmar-*-win64-setup.exe)
zip=$(ls "$build"/velmar-*-win64.zip)
export WINEPREFIX=${WINEPREFIX:-$build/wine} WINEDEBUG=-all
# Start menu entries stay in the wine folder, out of the host's menu.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
tmp=$(mktemp -d)
setup_pid=''
trap '[ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
echo "$(basename "$setup"): $(stat -c %s "$setup") Bytes"

# The zip's files, the reference for the installed folder.
unzip -q "$zip" -d "$tmp/zip"
zipped=$tmp/zip/$(basename "$zip" .zip)
listing() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

winvar() { wine cmd /c echo "%$1%" | tr -d '\r'; }
unix() { winepath -u "$1" | tr -d '\r'; }
# reg_value ROOT\KEY NAME: the value's data as `reg query` shows it, or
# nothing; NAME (Default) is the key's default value.
reg_value() {
    local option=(/v "$2")
    [ "$2" = '(Default)' ] && option=(/ve)
    { wine reg query "$1" "${option[@]}" 2>/dev/null || true; } | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
reg_has_key() { wine reg query "$1" >/dev/null 2>&1; }
# A server shutting down after its last program still lets a new program
# connect, but refuses it any process it starts (cmd then says "Can't
# recognize"). Before a step whose program starts another, wait for the
# server to end: that step's program starts a fresh one.
server_gone() { timeout 60 wineserver -w 2>/dev/null || true; }
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmar'

# Silent uninstall as the system's list starts it (QuietUninstallString):
# the uninstaller runs on from a copy in %TEMP%, so wait for wine to end
# it (the server ends with its last program).
uninstall() {
    local root=$1 dir=$2 quiet
    quiet=$(reg_value "$root\\$uninstall_key" QuietUninstallString)
    [ -n "$quiet" ] || fail "$root: no QuietUninstallString"
    local exe=${quiet#\"}
    exe=${exe%%\"*}
    [ "$quiet" = "\"$exe\" /S" ] || fail "$root: QuietUninstallString $quiet"
    # It starts its copy in %TEMP%.
    server_gone
    wine "$exe" /S
    timeout 120 wineserver -w || fail "the uninstaller did not end within 120 s"
    reg_has_key "$root\\$uninstall_key" && fail "$root's uninstall entry stays"
    [ -e "$dir/Deinstallieren.exe" ] && fail "the uninstaller stays"
    return 0
}

# check_installed ROOT DIR START_MENU: the folder holds the zip's files and
# the uninstaller, the entry in the list of apps and the Start menu are there.
check_installed() {
    local root=$1 dir=$2 menu=$3 windir program expected got
    [ -d "$dir" ] || fail "nothing installed in $dir"
    expected=$( (listing "$zipped"; echo Deinstallieren.exe) | LC_ALL=C sort)
    got=$(listing "$dir")
    [ "$got" = "$expected" ] || { diff <(echo "$expected") <(echo "$got") >&2; fail "$dir differs from the zip"; }
    while read -r file; do
        cmp -s "$zipped/$file" "$dir/$file" || fail "$file differs from the zip's"
    done < <(listing "$zipped")
    windir=$(wine winepath -w "$dir" | tr -d '\r')
    program=velmar-cli.exe
    [ -f "$dir/Velmar.exe" ] && program=Velmar.exe
    local key="$root\\$uninstall_key" size
    size=$(du -s --apparent-size --block-size=1K "$dir" | cut -f1)
    while IFS='|' read -r name want; do
        got=$(reg_value "$key" "$name")
        [ "$got" = "$want" ] || fail "$key $name: '$got' instead of '$want'"
    done <<EOF
DisplayName|Velmar
DisplayVersion|$version
Publisher|$publisher
UninstallString|"$windir\\Deinstallieren.exe"
QuietUninstallString|"$windir\\Deinstallieren.exe" /S
DisplayIcon|$windir\\$program,0
InstallLocation|$windir
NoModify|0x1
NoRepair|0x1
EOF
    got=$(($(reg_value "$key" EstimatedSize)))
    [ "$got" -ge $((size * 95 / 100)) ] && [ "$got" -le $((size * 105 / 100 + 8)) ] ||
        fail "EstimatedSize $got KB, the folder holds $size KB"
    [ -f "$menu/Velmar.lnk" ] || fail "no Start menu entry $menu/Velmar.lnk"
    # The shortcut names its target in the link's path information.
    strings "$menu/Velmar.lnk" | grep -iF "$windir\\$program" >/dev/null ||
        fail "Velmar.lnk does not point at $windir\\$program"
}

version=$(basename "$setup" | sed 's/^velmar-\(.*\)-win64-setup\.exe$/\1/')
publisher=$(sed -n 's/^VELMAR_AUTHOR:STRING=//p' "$build/CMakeCache.txt")
[ -n "$publisher" ] || fail "no VELMAR_AUTHOR in $build/CMakeCache.txt"
# A server left from an earlier run may hold a display that is gone.
wineserver -k 2>/dev/null || true
timeout 60 wineserver -w 2>/dev/null || true
wine cmd /c exit 0 >/dev/null 2>&1 || fail "wine does not start"
user_dir=$(unix "$(winvar LOCALAPPDATA)\\Programs\\Velmar")
user_menu=$(unix "$(winvar APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
profile=$(unix "$(winvar USERPROFILE)")
all_dir=$(unix "$(winvar ProgramW6432)\\Velmar")
all_menu=$(unix "$(winvar ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")
# What a run that failed may have left.
rm -rf "$user_dir" "$user_menu/Velmar.lnk" "$all_dir" "$all_menu/Velmar.lnk"
for key in "HKCU\\$uninstall_key" "HKLM\\$uninstall_key" 'HKCU\Software\Classes\Velmar.AWL' 'HKCU\Software\Classes\.awl'; do
    wine reg delete "$key" /f >/dev/null 2>&1 || true
done

# --- per user, silent
wine "$setup" /S /CurrentUser || fail "the installer (/S /CurrentUser) ended with $?"
check_installed HKCU "$user_dir" "$user_menu"
reg_has_key 'HKLM\'"$uninstall_key" && fail "a per-user install wrote HKLM's uninstall entry"
reg_has_key 'HKCU\Software\Classes\Velmar.AWL' && fail "the association was made without being asked for"
echo "per user installed in $user_dir, HKCU\\$uninstall_key:"
wine reg query "HKCU\\$uninstall_key" | tr -d '\r' | sed -n 's/^ \{4\}/  /p'
echo "Start menu: $(wine winepath -w "$user_menu/Velmar.lnk" | tr -d '\r') ($(stat -c %s "$user_menu/Velmar.lnk") Bytes) ->" \
     "$(strings "$user_menu/Velmar.lnk" | grep -iF '\Velmar\' | head -n 1)"

# --- the installed programs
cd "$tmp"
cp "$user_dir/examples/DB13.AWL" "$tmp/DB13.AWL"
wine "$user_dir/velmar-cli.exe" convert 'DB13.AWL' -o 'DB13.txt' >/dev/null
cmp DB13.txt "$user_dir/examples/DB13.txt" || fail "the installed velmar-cli.exe converts wrongly"
if [ -f "$user_dir/Velmar.exe" ]; then
    bash "$here/real_window_test.sh" "$user_dir/Velmar.exe" "$user_dir/examples" "$shots/real_window" wine
    # Its wineserver knew the test's X server, which is gone now.
    wineserver -k 2>/dev/null || true
    timeout 60 wineserver -w 2>/dev/null || true
else
    echo "Velmar.exe not built (without Qt kit): the window's run from the installed folder left out"
fi

# --- the user's files stay on uninstall, in the folder and elsewhere
printf 'eigene Quelle\r\n' >"$user_dir/Meine.AWL"
mkdir -p "$user_dir/examples/eigene"
printf 'eigene Importdatei\r\n' >"$user_dir/examples/DB99.txt"
printf 'eigene Datei\r\n' >"$profile/Velmar-Test.txt"
uninstall HKCU "$user_dir"
got=$(listing "$user_dir")
[ "$got" = $'Meine.AWL\nexamples/DB99.txt' ] || fail "after uninstalling, the folder holds: $got"
[ -d "$user_dir/examples/eigene" ] || fail "the user's empty folder went"
[ "$(cat "$profile/Velmar-Test.txt")" = $'eigene Datei\r' ] || fail "the user's document changed"
[ -e "$user_menu/Velmar.lnk" ] && fail "the Start menu entry stays"
rm -rf "$user_dir" "$profile/Velmar-Test.txt"

# --- "Öffnen mit" for .awl on request, and gone again on uninstall; another
# program's entry stays. In a folder of the user's choice (/D=, with spaces).
chosen='C:\Eigene Programme\Velmar 2'
chosen_dir=$(unix "$chosen")
rm -rf "$(dirname "$chosen_dir")"
wine reg add 'HKCU\Software\Classes\.awl\OpenWithProgids' /v Anderes.AWL /d "" /f >/dev/null
# /D= comes last and unquoted, as typed in cmd.exe.
command_line="$(wine winepath -w "$setup" | tr -d '\r') /S /CurrentUser /AWL /D=$chosen"
server_gone
wine cmd /c "$command_line" ||
    fail "the installer (/S /CurrentUser /AWL /D=) ended with $?"
check_installed HKCU "$chosen_dir" "$user_menu"
[ -e "$user_dir" ] && fail "installed into $user_dir instead of $chosen"
program=velmar-cli.exe
[ -f "$chosen_dir/Velmar.exe" ] && program=Velmar.exe
got=$(reg_value 'HKCU\Software\Classes\Velmar.AWL\shell\open\command' '(Default)')
[ "$got" = "\"$chosen\\$program\" \"%1\"" ] || fail "open command: '$got'"
wine reg query 'HKCU\Software\Classes\.awl\OpenWithProgids' /v Velmar.AWL >/dev/null 2>&1 ||
    fail "Velmar.AWL is not in .awl's OpenWithProgids"
uninstall HKCU "$chosen_dir"
reg_has_key 'HKCU\Software\Classes\Velmar.AWL' && fail "the ProgID stays after uninstalling"
wine reg query 'HKCU\Software\Classes\.awl\OpenWithProgids' /v Velmar.AWL >/dev/null 2>&1 &&
    fail "Velmar.AWL stays in .awl's OpenWithProgids"
wine reg query 'HKCU\Software\Classes\.awl\OpenWithProgids' /v Anderes.AWL >/dev/null 2>&1 ||
    fail "another program's entry for .awl went"
wine reg delete 'HKCU\Software\Classes\.awl' /f >/dev/null
[ -e "$chosen_dir" ] && fail "the folder stays: $(listing "$chosen_dir")"
rmdir "$(dirname "$chosen_dir")"

# --- as administrator (as wine runs every program): for all users
wine "$setup" /S || fail "the installer (/S) ended with $?"
check_installed HKLM "$all_dir" "$all_menu"
reg_has_key 'HKCU\'"$uninstall_key" && fail "an install for all users wrote HKCU's uninstall entry"
[ -e "$user_dir" ] && fail "an install for all users wrote $user_dir"
uninstall HKLM "$all_dir"
[ -e "$all_dir" ] && fail "the folder stays: $(listing "$all_dir")"
[ -e "$all_menu/Velmar.lnk" ] && fail "the Start menu entry for all users stays"
echo "for all users installed in $all_dir and removed"

# --- the pages, as a user sees them
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1; then
    echo "no DISPLAY: no screenshots of the installer"
    exit 0
fi
mkdir -p "$shots"
wine "$setup" /CurrentUser >/dev/null 2>&1 &
setup_pid=$!
page() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name '^Installation von Velmar' 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.2
    done
    if [ -z "$id" ]; then
        import -window root "$shots/$1-fehlt.png"
        fail "no installer window for page $1 (screenshot $1-fehlt.png)"
    fi
    sleep 1
    import -window root "$shots/$1.png"
    xdotool windowfocus --sync "$id" 2>/dev/null || true
}
page 1_willkommen; xdotool key Return
page 2_zielordner; xdotool key Return
page 3_komponenten; xdotool key Return
sleep 3
page 4_fertig
kill "$setup_pid" 2>/dev/null || true
wait "$setup_pid" 2>/dev/null || true
setup_pid=''
timeout 60 wineserver -w || true
[ -f "$user_dir/Deinstallieren.exe" ] || fail "the installer's pages did not install"
uninstall HKCU "$user_dir"
echo "screenshots of the installer in $shots"
