#!/usr/bin/env bash
# The page around the browser build's game in OUTDIR (busride.js, busride.wasm and busride.data
# already there): index.html, the offline worker sw.js, the web app manifest, the icons and the
# favicon made from data/'s icon, and a brotli and a gzip copy of every file.
#
#   scripts/web-page.sh OUTDIR
#
# Every file the page loads is named with the build's content hash (busride.wasm?v=HASH), so a
# browser or the worker may keep it for ever, and the worker's cache is named by the same hash:
# two builds never mix. Called by scripts/build-web.sh; needs brotli, gzip and rsvg-convert.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$(realpath -m "${1:?usage: web-page.sh OUTDIR}")"
ICON="$ROOT/data/org.busride.BusRide.svg"

for f in busride.js busride.wasm busride.data; do
    [ -f "$OUT/$f" ] || { echo "web-page: no $OUT/$f (scripts/build-web.sh)" >&2; exit 1; }
done
for tool in brotli gzip rsvg-convert sha256sum; do
    command -v "$tool" >/dev/null || { echo "web-page: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
rm -f "$OUT"/*.br "$OUT"/*.gz

# The icons: the game's own at the sizes a phone's home screen asks for, and a maskable one (the
# picture within the middle 80 % that any mask shape keeps, on the tile's own sky blue).
rsvg-convert -w 192 -h 192 "$ICON" -o "$OUT/icon-192.png"
rsvg-convert -w 512 -h 512 "$ICON" -o "$OUT/icon-512.png"
sed -e 's|<svg \([^>]*\)>|<svg \1><rect width="256" height="256" fill="#4FB3D9"/><g transform="translate(38.4 38.4) scale(0.7)">|' \
    -e 's|</svg>|</g></svg>|' "$ICON" >"$OUT/icon-maskable.svg"
rsvg-convert -w 512 -h 512 "$OUT/icon-maskable.svg" -o "$OUT/icon-maskable-512.png"
rm "$OUT/icon-maskable.svg"
cp "$ICON" "$OUT/favicon.svg"

BUILD=$(cat "$OUT/busride.js" "$OUT/busride.wasm" "$OUT/busride.data" "$ROOT/web/index.html" "$ROOT/web/sw.js" \
    "$ROOT/web/manifest.webmanifest" "$ICON" | sha256sum | cut -c1-16)
WASM_SIZE=$(stat -c %s "$OUT/busride.wasm")
DATA_SIZE=$(stat -c %s "$OUT/busride.data")
subst() {
    sed -e "s|@BUILD@|$BUILD|g" -e "s|@WASM_SIZE@|$WASM_SIZE|g" -e "s|@DATA_SIZE@|$DATA_SIZE|g" "$1" >"$2"
}
subst "$ROOT/web/index.html" "$OUT/index.html"
subst "$ROOT/web/sw.js" "$OUT/sw.js"
subst "$ROOT/web/manifest.webmanifest" "$OUT/manifest.webmanifest"

# What a server sends instead when the browser takes it (scripts/serve-web.py).
for f in "$OUT"/*; do
    case "$f" in *.br | *.gz) continue ;; esac
    brotli -q 11 -f -k -o "$f.br" "$f"
    gzip -9 -n -c "$f" >"$f.gz"
done

first=0
for f in index.html busride.js busride.wasm busride.data manifest.webmanifest icon-192.png favicon.svg sw.js; do
    first=$((first + $(stat -c %s "$OUT/$f.br")))
done
echo "web-page: build $BUILD; a first visit downloads $first bytes (brotli)"
