#!/usr/bin/env bash
# The 24-hour soak: builds horizon-sim with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (preset asan, build/asan) and lets the greedy bot
# play 24 hours of game time on the default scene: background pauses every five
# minutes, a quit and start every hour, three Big Bangs or more. See
# tests/soak/soak.py for what is checked. Prints one line per hour and a
# summary (wall time, bot speed, Big Bangs, bosses, largest live counts); exit
# status 0 when every check held, 1 when one failed, 2 when the build failed.
#
#   bash scripts/soak.sh [HOURS]        default 24
#   EH_SOAK_BUILD=dir                   build folder (default build/asan, preset asan)
#   EH_SOAK_SIM=path                    run this horizon-sim instead (no build), e.g.
#                                       build/release/apps/horizon-sim for the speed
set -uo pipefail
cd "$(dirname "$0")/.."
HOURS=${1:-24}
BUILD=${EH_SOAK_BUILD:-build/asan}
SIM=${EH_SOAK_SIM:-}
if [ -z "$SIM" ]; then
  cmake --preset asan -B "$BUILD" >/dev/null || exit 2
  cmake --build "$BUILD" -j"$(nproc 2>/dev/null || echo 2)" --target horizon-sim >/dev/null || exit 2
  SIM="$BUILD/apps/horizon-sim"
fi
MIN_BIG_BANGS=$(( HOURS >= 24 ? 3 : (HOURS >= 2 ? 1 : 0) ))
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The scenario, store, dumps and per-minute report of the run stay here.
if [ -n "${EH_SOAK_SIM:-}" ]; then SCRATCH="$(dirname "$SIM")/soak-${HOURS}h"; else SCRATCH="$BUILD/soak-${HOURS}h"; fi
python3 tests/soak/soak.py --sim "$SIM" --hours "$HOURS" \
  --min-big-bangs "$MIN_BIG_BANGS" --min-bosses "$MIN_BIG_BANGS" --scratch "$SCRATCH"
