#!/usr/bin/env bash
# The browser build: index.html, busride.js, busride.wasm and busride.data in OUTDIR (default
# build-web/out), with the page's icons, manifest and offline worker and a brotli and a gzip copy
# of each (scripts/web-page.sh), for scripts/serve-web.py or any static server that sends them.
# The same files run the headless game under node:
#
#   NODE_PATH=/usr/share/nodejs node --no-experimental-fetch OUTDIR/busride.js --headless ...
#
# The libraries are built once into build-web/deps and reused while they match
# (scripts/web-deps.sh); the game is built in build-web/game. Needs Debian's emscripten, tcl8.6
# and deb-src lines in the apt sources (scripts/install-deps.sh sets all up).
#
#   scripts/build-web.sh [OUTDIR]
#
# Environment: JOBS (parallel jobs, default nproc), BUSRIDE_WEB_OPT (optimisation, default -O2),
# BUSRIDE_WEB_BUILD (the work folder, default build-web).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
WORK="$(realpath -m "${BUSRIDE_WEB_BUILD:-$ROOT/build-web}")"
OUT="$(realpath -m "${1:-$WORK/out}")"
JOBS="${JOBS:-$(nproc)}"
OPT="${BUSRIDE_WEB_OPT:--O2}"
# gzip(wasm) + gzip(data) must stay within this, what a phone downloads on first start.
LIMIT=$((4 * 1024 * 1024))
export JOBS
# emcc runs its JavaScript tools with node, which does not search Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

for tool in emcc emcmake tclsh ninja brotli rsvg-convert; do
    command -v "$tool" >/dev/null || { echo "build-web: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done

# Debian's emscripten keeps its system libraries in a frozen cache it never writes. Should a
# build need one that is not there, EM_CACHE=copy makes a writable copy inside the work folder.
if [ "${EM_CACHE:-}" = "copy" ]; then
    if [ ! -d "$WORK/em-cache" ]; then
        mkdir -p "$WORK"
        cp -a /usr/share/emscripten/cache "$WORK/em-cache"
    fi
    # An empty EM_FROZEN_CACHE overrides the config's True ("0" would still count as true).
    export EM_CACHE="$WORK/em-cache" EM_FROZEN_CACHE=
fi

started=$SECONDS
BUSRIDE_WEB_DEPS_CFLAGS="$OPT" bash "$ROOT/scripts/web-deps.sh" "$WORK/deps"
deps_done=$SECONDS

emcmake cmake -S "$ROOT" -B "$WORK/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="$OPT -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$OPT" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUSRIDE_WEB_DEPS="$WORK/deps" >"$WORK/configure.log" 2>&1 ||
    { cat "$WORK/configure.log" >&2; exit 1; }
cmake --build "$WORK/game" -j"$JOBS"
echo "build-web: libraries $((deps_done - started)) s, game $((SECONDS - deps_done)) s"

mkdir -p "$OUT"
# Leftovers of an earlier build (another build's compressed copies, a removed file) must not be served.
rm -f "$OUT"/*.br "$OUT"/*.gz
cp "$WORK"/game/busride.js "$WORK"/game/busride.wasm "$WORK"/game/busride.data "$OUT/"
bash "$ROOT/scripts/web-page.sh" "$OUT"

# Sizes, raw and compressed as a server sends them.
total=0
for f in busride.wasm busride.data; do
    raw=$(stat -c %s "$OUT/$f")
    gz=$(gzip -9 -c "$OUT/$f" | wc -c)
    total=$((total + gz))
    printf 'build-web: %-13s %9d bytes, gzip %9d bytes\n' "$f" "$raw" "$gz"
done
printf 'build-web: wasm + data gzip %d bytes (limit %d)\n' "$total" "$LIMIT"
if [ "$total" -gt "$LIMIT" ]; then
    echo "build-web: too large: gzip(wasm) + gzip(data) exceeds 4 MiB" >&2
    exit 1
fi
echo "build-web: $OUT"
