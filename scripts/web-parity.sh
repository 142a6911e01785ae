#!/usr/bin/env bash
# The browser build's game under node plays as the native binary does: for each level of the catalogue
# the built-in driver drives it headless in both (same seed, same script), and the traces, the
# final snapshots and the exit statuses must be byte-identical.
#
#   scripts/web-parity.sh [OUTDIR [NATIVE_BUILD]]     (defaults: build-web/out, build)
#
# Every run must also end on the level's end screen (the driver finished the level).
#
# Both builds carry the same maths functions (third_party/musl-math): the C libraries' own ones
# (glibc natively, musl in WebAssembly) differ in the last bit for some arguments, and over a
# level such a bit moves the bus and the end of the level.
#
# Environment: JOBS (levels run at once, default nproc), LEVELS (default every level of the
# catalogue the native binary reads: "1 2 ... 20" for the shipped game),
# PARITY_WORK (the work folder, default OUTDIR/../parity; kept for a look after a failure).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$(realpath -m "${1:-$ROOT/build-web/out}")"
NATIVE="$(realpath -m "${2:-$ROOT/build}")/busride"
JOBS="${JOBS:-$(nproc)}"
WORK="$(realpath -m "${PARITY_WORK:-$OUT/../parity}")"
SEED=7
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

[ -x "$NATIVE" ] || { echo "web-parity: no native binary $NATIVE" >&2; exit 1; }
if [ -z "${LEVELS:-}" ]; then
    COUNT="$("$NATIVE" --registry | python3 -c 'import json, sys; print(json.load(sys.stdin)["catalog"]["levels"])')"
    LEVELS="$(seq -s ' ' 1 "$COUNT")"
fi
[ -f "$OUT/busride.js" ] || { echo "web-parity: no browser build in $OUT (scripts/build-web.sh)" >&2; exit 1; }
command -v node >/dev/null || { echo "web-parity: node is missing" >&2; exit 1; }

rm -rf "$WORK"
mkdir -p "$WORK/native" "$WORK/node"

# Both runs use the same relative paths, each in its own folder, so that nothing in a trace or
# snapshot differs by where it was written.
run_level() { # run_level LEVEL: 0 when both runs match
    local level=$1 side
    local script="level$level.jsonl"
    for side in native node; do
        # The level straight away, the built-in driver once the bus stands; the run ends on the
        # level's end screen (or at ten minutes, should the driver never finish).
        printf '%s\n' "{\"at\": 0, \"prefs\": {\"CurrentLevel\": $level}}" '{"at": 1.5, "load": "MainLevel"}' \
            '{"at": 2.5, "autopilot": true}' >"$WORK/$side/$script"
    done
    local args=(--headless --trace --seed "$SEED" --script "$script" --prefs "level$level.db"
        --exit-after 600 --exit-on-scene levelcomplete --dump "level$level.json")
    local started=$SECONDS status_native=0 status_node=0
    (cd "$WORK/native" && "$NATIVE" "${args[@]}" >"level$level.trace" 2>"level$level.err") || status_native=$?
    (cd "$WORK/node" && node --no-experimental-fetch "$OUT/busride.js" "${args[@]}" \
        >"level$level.trace" 2>"level$level.err") || status_node=$?
    local faults=() diffs=() what
    [ "$status_native" = "$status_node" ] || faults+=("exit status $status_native natively, $status_node under node")
    for side in native node; do
        grep -q '"scene": "levelcomplete"' "$WORK/$side/level$level.json" 2>/dev/null ||
            faults+=("the $side run did not finish the level")
    done
    for what in trace json err; do
        cmp -s "$WORK/native/level$level.$what" "$WORK/node/level$level.$what" || diffs+=("level$level.$what differs")
    done
    local took=$((SECONDS - started))
    faults+=("${diffs[@]}")
    if [ "${#faults[@]}" != 0 ]; then
        echo "web-parity: level $level: FAILED: ${faults[*]} (${took} s)"
        return 1
    fi
    echo "web-parity: level $level: same (${took} s, $(wc -l <"$WORK/native/level$level.trace") trace lines)"
}

started=$SECONDS
pids=()
failed=0
for level in $LEVELS; do
    run_level "$level" >"$WORK/level$level.result" 2>&1 &
    pids+=($!)
    # No more than JOBS levels at once.
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
for level in $LEVELS; do
    cat "$WORK/level$level.result"
    grep -q ": FAILED: " "$WORK/level$level.result" && failed=$((failed + 1))
done
if [ "$failed" != 0 ]; then
    echo "web-parity: $failed level(s) differ; the runs are in $WORK (diff -r native node)" >&2
    exit 1
fi
echo "web-parity: every level plays alike ($((SECONDS - started)) s)"
