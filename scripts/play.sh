#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j"$JOBS"
if [ -x build/release/apps/horizon ]; then
  exec build/release/apps/horizon "$@"
else
  exec build/release/apps/horizon-sim --bot greedy --for 10m
fi
