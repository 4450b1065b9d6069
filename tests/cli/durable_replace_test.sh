#!/bin/bash
# A file that replaces another survives a power cut: the new contents are
# written to a temporary file in the same folder, that file is flushed
# (fsync), renamed over the old one, and then the folder is flushed, so
# that the rename itself is on the disk. Watched through the system calls
# of velmar-cli under strace for convert, generate and export:
#   durable_replace_test.sh VELMAR_CLI EXAMPLES_DIR
# Exit 77 (skipped) where strace is missing or may not trace, but 1 with
# VELMAR_REQUIRE_TOOLS=1 (./test.sh installs it).
set -u
cli=$1 examples=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

missing() {
    if [ "${VELMAR_REQUIRE_TOOLS:-0}" = 1 ]; then
        echo "FAIL: $*" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

command -v strace >/dev/null || missing "strace is missing"
# LeakSanitizer cannot work under ptrace; the sanitizer build's other checks can.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
strace -qq -e trace=fsync true 2>/dev/null || missing "strace may not trace here"

# replaces TARGET COMMAND...: runs the command under strace, with TARGET
# existing beforehand, and checks the order of the calls on it.
replaces() {
    local target=$1
    shift
    printf 'alt\r\n' >"$target"
    # -y names the file behind every descriptor.
    if ! strace -f -qq -y -o "$tmp/trace" -e trace=fsync,fdatasync,rename,renameat,renameat2 \
            "$cli" "$@" >"$tmp/out" 2>&1; then
        fail "$*: $(cat "$tmp/out")"
        return
    fi
    printf 'alt\r\n' | cmp -s - "$target" && fail "$*: $target not replaced"
    # One verdict line from the trace: the calls in order, each line of
    # strace as "PID call(args) = result".
    local verdict
    # strace -y names folders by their full path, also for a bare name's
    # folder, the working one.
    verdict=$(awk -v target="$target" -v folder="$(cd "$(dirname "$target")" && pwd -P)" '
        function synced(line,   path) {
            if (line !~ /(^|[ ])f(data)?sync\(/ || line !~ / += 0$/) return ""
            path = line
            sub(/^[^<]*</, "", path)
            sub(/>\) += 0$/, "", path)
            return path
        }
        {
            path = synced($0)
            if (path != "") { synced_at[path] = NR; last_sync[path] = NR; next }
            if ($0 ~ /rename(at2?)?\(/ && index($0, "\"" target "\"") && $0 ~ / += 0$/) {
                temp = $0
                sub(/^[^"]*"/, "", temp)
                sub(/".*$/, "", temp)
                if (temp !~ /^\//) temp = folder "/" temp
                renamed = NR
            }
        }
        END {
            if (!renamed) { print "no rename onto " target; exit }
            if (temp == target || temp == folder "/" target) { print "renamed onto itself"; exit }
            if (!(temp in synced_at) || synced_at[temp] > renamed) {
                print "no fsync of the temporary file " temp " before the rename"; exit
            }
            if (!(folder in last_sync) || last_sync[folder] < renamed) {
                print "no fsync of the folder " folder " after the rename"; exit
            }
            print "ok"
        }' "$tmp/trace")
    [ "$verdict" = ok ] || fail "$*: $verdict"$'\n'"$(cat "$tmp/trace")"
}

mkdir "$tmp/w"
cp "$examples/DB13.AWL" "$tmp/w/db13.awl"

replaces "$tmp/w/db13.txt" convert "$tmp/w/db13.awl" -o "$tmp/w/db13.txt"
replaces "$tmp/w/neu.awl" generate --name DB7 --length 64 --force "$tmp/w/neu.awl"
replaces "$tmp/w/liste.csv" export --format csv "$tmp/w/db13.awl" -o "$tmp/w/liste.csv"
replaces "$tmp/w/liste.xlsx" export --format xlsx "$tmp/w/db13.awl" -o "$tmp/w/liste.xlsx"
# Bare names in the working folder: the folder to flush is ".".
cd "$tmp/w"
replaces DB13.txt convert db13.awl -o DB13.txt
replaces DB7.awl generate --name DB7 --length 64 --force DB7.awl
replaces DB13.csv export --format csv db13.awl -o DB13.csv
cd - >/dev/null

[ "$failures" -eq 0 ] || exit 1
echo "convert, generate and export, also to bare names: fsync(temporary) -> rename -> fsync(folder)"
