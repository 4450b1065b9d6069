#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) in build-fuzz/
# and runs each of them for SECONDS (default 20) from a copy of its seed
# corpus in fuzz/corpus/, in two runs that share them (the second with
# inputs up to 1 MiB), each under a 64 MB bound on one allocation and
# 1 GB on the process; the repository's corpus never grows. Exits non-zero
# when a target finds anything; the input that did it is kept in
# build-fuzz/findings/TARGET/ and the line to replay it is printed.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#
# TARGET: engine (conversion of short sources), engine_long (the same behind
# one long line that crosses the reader's and the writer's block ends; slow
# runs), length (the length-text parser), command_line (the splitter), check
# (the source checker beside the conversion), table (CSV and import files as
# generate --texts reads them), xlsx (the workbook reader: XML parts in a
# valid zip, or raw zips), alarm_template (workbooks as alarm templates),
# alarm_file (the panels' UTF-16 alarm file, read back and as template),
# portal_xml (the portal's XML block exports, with its bounds and small ones),
# diff (diff's list readers through a small window beside one window over
# everything), portal_source (the portal's text sources, walked to messages).
# The long run, some ten million runs of the engine target:
#   scripts/fuzz.sh 3600 engine
#   scripts/fuzz.sh 600 engine_long length command_line
# A finding is replayed with: build-fuzz/bin/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(engine engine_long length command_line check table xlsx alarm_template alarm_file portal_xml diff portal_source)
build=${VELMAR_FUZZ_BUILD:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ fehlt (Pakete clang und libclang-rt-14-dev)." >&2
    exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMAR_FUZZ=ON -DVELMAR_GUI=OFF -DVELMAR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Temporary files of the engine target go to memory where there is some.
scratch_root=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
work=$(mktemp -d "$scratch_root/velmar-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
for target in "${targets[@]}"; do
    seeds="$work/$target/corpus"
    mkdir -p "$seeds" "$work/$target/tmp" "$build/findings/$target"
    cp fuzz/corpus/"$target"/* "$seeds"/
    if [ "$target" = engine ]; then
        cp examples/*.awl examples/*.AWL "$seeds"/ 2>/dev/null || true
    fi
    # Two runs share the seconds: one from the seeds as they are, one that
    # may grow inputs up to 1 MiB (a first line longer than the readers'
    # pieces). In both the readers must stay small whatever the input: a
    # block of 64 MB or a process of 1 GB (ASan's share included) is a
    # finding.
    first=$(( (seconds + 1) / 2 ))
    for run in seeds long; do
        log="$work/$target/log.$run"
        lengths=()
        run_seconds=$first
        if [ "$run" = long ]; then
            lengths=(-max_len=1048576)
            run_seconds=$(( seconds - first ))
            [ "$run_seconds" -gt 0 ] || continue
        fi
        status=0
        TMPDIR="$work/$target/tmp" "$build/bin/fuzz_$target" \
            -max_total_time="$run_seconds" -timeout=20 -print_final_stats=1 \
            -malloc_limit_mb=64 -rss_limit_mb=1024 "${lengths[@]}" \
            -dict="fuzz/${target%_long}.dict" -artifact_prefix="$build/findings/$target/" \
            "$seeds" >"$log" 2>&1 || status=$?
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
        if [ "$status" -ne 0 ]; then
            failed=1
            tail -n 60 "$log" >&2
            echo "fuzz.sh: $target ($run) hat einen Befund (Status $status) nach ${runs:-?} Läufen:" >&2
            for finding in "$build/findings/$target"/*; do
                [ -e "$finding" ] && echo "  nachstellen: $build/bin/fuzz_$target $finding" >&2
            done
        else
            echo "fuzz_$target ($run): ${runs:-?} Läufe in $run_seconds s ohne Befund"
        fi
    done
done
exit "$failed"
