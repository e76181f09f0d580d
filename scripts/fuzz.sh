#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`) and runs each for N seconds
# (default 60), side by side, growing a corpus per target under the
# build folder from the seeds in fuzz/corpus/<target>. A crash leaves its input
# in <build>/artifacts/<target>/; copy it to tests/regressions/<target>/ so the
# fuzz.replay.<target> test keeps it fixed. Exit status 1 when any target found one.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      targets: store date gamedata scenario
#                                                   gamestart webstore filestore setpath jsonpath options
#   EH_FUZZ_BUILD=dir   build folder (default build/fuzz)
#   EH_FUZZ_JOBS=n      parallel fuzzing processes per target (default 1)
set -uo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(store date gamedata scenario gamestart webstore filestore setpath jsonpath options)
BUILD=${EH_FUZZ_BUILD:-build/fuzz}
JOBS=${EH_FUZZ_JOBS:-1}

cmake --preset fuzz -B "$BUILD" >/dev/null || exit 2
cmake --build "$BUILD" -j"$(nproc 2>/dev/null || echo 2)" \
  $(printf -- '--target fuzz_%s ' "${TARGETS[@]}") >/dev/null || exit 2

root=$(pwd)
case "$BUILD" in /*) ;; *) BUILD="$root/$BUILD" ;; esac

# One target: fuzz for SECONDS_EACH, then print one result line and return 1 on a finding.
run_one() {
  local t=$1
  local corpus="$BUILD/corpus/$t" artifacts="$BUILD/artifacts/$t" log="$BUILD/fuzz-$t.log"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  local parallel=()
  [ "$JOBS" -gt 1 ] && parallel=(-jobs="$JOBS" -workers="$JOBS")
  # Workers write fuzz-N.log into the working folder: give each target its own.
  (cd "$artifacts/.." && mkdir -p "work-$t" && cd "work-$t" && \
   ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1} \
   UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
   "$BUILD/fuzz/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" \
     -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$artifacts/" "${parallel[@]}" >"$log" 2>&1
   rc=$?
   [ "$JOBS" -gt 1 ] && cat fuzz-*.log >>"$log" 2>/dev/null && rm -f fuzz-*.log
   exit $rc)
  local rc=$?
  local runs found
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  found=$(find "$artifacts" -type f | wc -l)
  if [ $rc -ne 0 ] || [ "$found" -ne 0 ]; then
    echo "fuzz_$t: FAILED after $runs runs ($found inputs in $artifacts; log $log)"
    grep -m1 -A12 -E 'ERROR: |check failed' "$log"
    return 1
  fi
  echo "fuzz_$t: ok, $runs runs in ${SECONDS_EACH}s"
}

# The targets run side by side; each gets its full time.
pids=()
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
