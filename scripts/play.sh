#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j"$JOBS"
exec build/release/apps/desktop/horizon "$@"
