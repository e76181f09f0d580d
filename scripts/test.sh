#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Prints CTest's progress and ends with "100% tests passed" (exit status 0) or
# the list of failed tests (exit status 1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j"$JOBS"
ctest --preset release -j"$JOBS"
