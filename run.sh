#!/usr/bin/env bash
# Builds Velmar and starts it: ./run.sh [SOURCE [IMPORT]]
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh

velmar_install_packages "${VELMAR_BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DVELMAR_TESTS=OFF >/dev/null
cmake --build build --target Velmar velmar-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
Keine grafische Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).
Ohne Anzeige arbeitet das Kommandozeilenwerkzeug:
  build/bin/velmar-cli convert QUELLE.awl -o IMPORT.txt
  build/bin/velmar-cli generate --name DB13 --length 64 DB13.awl
  build/bin/velmar-cli --help
MSG
    exit 1
fi
exec build/bin/Velmar "$@"
