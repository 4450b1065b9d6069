#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh

velmar_install_packages "${VELMAR_BUILD_PACKAGES[@]}" "${VELMAR_TEST_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
