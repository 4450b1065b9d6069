#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first the suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then short fuzz runs, and
# the plain build, and last the Windows build with its tests under wine.
#   VELMAR_SANITIZE=0 ./test.sh   skips the sanitizer pass
#   VELMAR_FUZZ_SECONDS=0 ./test.sh   skips the fuzz runs
#   VELMAR_WINDOWS=0 ./test.sh   skips the Windows build and its tests under wine
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh

velmar_install_packages "${VELMAR_BUILD_PACKAGES[@]}" "${VELMAR_TEST_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
# Everything the tests use is installed above: a test that finds a tool
# missing fails here instead of skipping.
export VELMAR_REQUIRE_TOOLS=1

if [ "${VELMAR_SANITIZE:-1}" != 0 ]; then
    echo "== Tests unter AddressSanitizer und UndefinedBehaviorSanitizer"
    cmake -S . -B build-sanitize -G Ninja -DVELMAR_SANITIZE=ON -DVELMAR_TESTS=ON -DCMAKE_BUILD_TYPE=Debug
    cmake --build build-sanitize -j "$jobs"
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
fi

echo "== Build und Tests"
cmake -S . -B build -G Ninja -DVELMAR_TESTS=ON -DVELMAR_GUI=ON
cmake --build build -j "$jobs"

if [ "${VELMAR_FUZZ_SECONDS:-20}" != 0 ]; then
    echo "== Kurze Fuzz-Läufe"
    scripts/fuzz.sh "${VELMAR_FUZZ_SECONDS:-20}"
fi

ctest --test-dir build --output-on-failure -j "$jobs"

# The Windows build after the Linux suite: cross-compiled, tests under wine.
if [ "${VELMAR_WINDOWS:-1}" != 0 ]; then
    echo "== Windows-Build (mingw-w64) und Tests unter wine"
    scripts/windows_tests.sh "$jobs" "$PWD/build/bin/velmar-cli"
fi
