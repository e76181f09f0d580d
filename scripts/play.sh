#!/usr/bin/env bash
# Installs what the desktop game needs, builds the game alone and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
JOBS=$(nproc 2>/dev/null || echo 2)
# The game alone: no tests or benchmarks (the suite builds in build/release).
cmake --preset game >/dev/null
cmake --build --preset game --target horizon -j"$JOBS"
exec build/game/apps/desktop/horizon "$@"
