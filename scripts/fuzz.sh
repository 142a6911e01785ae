#!/usr/bin/env bash
# The clang build with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer, and the fuzz runs.
#
#   scripts/fuzz.sh build      configure and build everything (game, tests, fuzz targets) in $FUZZ_BUILD
#   scripts/fuzz.sh run        run every fuzz target for $FUZZ_SECONDS on a copy of its corpus
#   scripts/fuzz.sh            both
#
# A run fails on any crash, leak, sanitizer report or timeout and leaves the input in
# $FUZZ_BUILD/fuzz-artifacts/. The checked-in corpus is never written to.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
# Targets to run; all of tests/fuzz/fuzz_*.cpp by default.
FUZZ_TARGETS=${FUZZ_TARGETS:-$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//' | tr '\n' ' ')}
# Targets that still stop on a fault whose fix is on its way: run and reported, but not failing the
# run. Empty this list once the fixes are in.
FUZZ_PENDING=${FUZZ_PENDING:-""}

CLANG=${CLANG:-$(command -v clang++-14 || command -v clang++ || true)}

build() {
  if [ -z "$CLANG" ]; then
    echo "fuzz.sh: no clang++ found (scripts/install-deps.sh installs clang-14)" >&2
    exit 1
  fi
  CXX="$CLANG" cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUSRIDE_SANITIZE=ON -DBUSRIDE_FUZZ=ON
  cmake --build "$FUZZ_BUILD" -j"$(nproc)"
}

# Runs one target; prints one summary line "TARGET RESULT EXECUTIONS SECONDS".
run_one() {
  local t=$1 bin scratch log rc execs start
  bin="$FUZZ_BUILD/fuzz/fuzz_$t"
  scratch=$(mktemp -d)
  mkdir -p "$scratch/corpus" "$scratch/tmp" "$FUZZ_BUILD/fuzz-artifacts/$t"
  cp tests/fuzz/corpus/"$t"/* "$scratch/corpus/"
  log="$FUZZ_BUILD/fuzz-artifacts/$t.log"
  start=$(date +%s)
  set +e
  # The target's own scratch files go with the run's folder: a target ended by a fault or by its time
  # limit does not get to remove them itself.
  TMPDIR="$scratch/tmp" "$bin" "$scratch/corpus" -dict="tests/fuzz/dict/$t.dict" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$FUZZ_BUILD/fuzz-artifacts/$t/" >"$log" 2>&1
  rc=$?
  set -e
  rm -rf "$scratch"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  local result=clean
  if [ "$rc" != 0 ]; then result=FAILED; fi
  echo "$t $result ${execs:-0} $(($(date +%s) - start))"
}

run() {
  local targets=() summary failed=0
  read -r -a targets <<<"$FUZZ_TARGETS"
  for t in "${targets[@]}"; do
    if [ ! -x "$FUZZ_BUILD/fuzz/fuzz_$t" ]; then
      echo "fuzz.sh: $FUZZ_BUILD/fuzz/fuzz_$t is not built (scripts/fuzz.sh build)" >&2
      exit 1
    fi
  done
  export -f run_one
  export FUZZ_BUILD FUZZ_SECONDS
  echo "fuzzing ${targets[*]} for ${FUZZ_SECONDS} s each, ${FUZZ_JOBS} at a time"
  summary=$(printf '%s\n' "${targets[@]}" | xargs -P "$FUZZ_JOBS" -I{} bash -c 'run_one "$@"' _ {})
  local total=0
  printf '%-10s %-20s %12s %8s\n' target result executions seconds
  while read -r t result execs secs; do
    total=$((total + execs))
    if [ "$result" = FAILED ]; then
      if [[ " $FUZZ_PENDING " == *" $t "* ]]; then
        result="FAILED(pending fix)"
      else
        failed=1
      fi
      echo "--- $t: $FUZZ_BUILD/fuzz-artifacts/$t.log" >&2
      grep -E "ERROR|SUMMARY|runtime error|what\(\)|Test unit written" "$FUZZ_BUILD/fuzz-artifacts/$t.log" | head -8 >&2 || true
    fi
    printf '%-10s %-20s %12s %8s\n' "$t" "$result" "$execs" "$secs"
  done <<<"$(sort <<<"$summary")"
  echo "executions in all: $total"
  return "$failed"
}

case "${1:-all}" in
  build) build ;;
  run) run ;;
  all) build && run ;;
  *) echo "usage: scripts/fuzz.sh [build|run]" >&2; exit 2 ;;
esac
