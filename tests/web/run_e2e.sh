#!/usr/bin/env bash
# CTest's browser test: builds the `web` preset's page (incrementally) and runs
# e2e.mjs against it. Exits 77 (skipped) when emscripten, Chromium, Node.js or
# tests/web/node_modules (npm ci) are missing.
#   run_e2e.sh <build dir of the web preset> [horizon-sim, to replay a recorded session]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build-web}"
sim="${2:-}"

skip() { echo "SKIP: $*"; exit 77; }
command -v em++ >/dev/null || skip "no emscripten (apt-get install emscripten)"
[ -x /usr/bin/chromium ] || skip "no Chromium at /usr/bin/chromium (apt-get install chromium)"
command -v node >/dev/null || skip "no Node.js"
[ -d "$here/node_modules/playwright-core" ] || skip "no playwright-core (cd tests/web && npm ci)"
[ -x /usr/bin/python3 ] || command -v python3 >/dev/null || skip "no python3"

cd "$root"
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset web -B "$build" >/dev/null || exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --target horizon-web -j"$jobs" >"$build/e2e-build.log" 2>&1 || {
  tail -50 "$build/e2e-build.log"
  echo "the web page did not build (log: $build/e2e-build.log)"
  exit 1
}
exec node "$here/e2e.mjs" "$build/web" --screenshot "$build/e2e-screenshot.png" ${sim:+--sim "$sim"}
