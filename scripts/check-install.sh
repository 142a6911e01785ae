#!/usr/bin/env bash
# Packs the built game as a .deb, unpacks it into a scratch root and runs the installed game
# headless to the main menu: the package holds what a desktop needs, names its dependencies,
# and the installed binary finds its installed assets.
# Usage: scripts/check-install.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "check-install: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$scratch"/package/*.deb)"
echo "check-install: built $(basename "$deb")"

depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libbullet libsqlite3-0 libepoxy0 libstb0 fonts-dejavu-core; do
  [[ "$depends" == *"$dep"* ]] || fail "the package does not depend on $dep (Depends: $depends)"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/bin/busride usr/share/busride/assets/scenes/Menu.json usr/share/busride/assets/ads.json \
         usr/share/busride/assets/catalog.json \
         usr/share/applications/org.busride.BusRide.desktop \
         usr/share/icons/hicolor/scalable/apps/org.busride.BusRide.svg \
         usr/share/metainfo/org.busride.BusRide.metainfo.xml; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.busride.BusRide.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"
fi

# Run from elsewhere, so that nothing but the binary's own place can lead it to the assets.
rc=0
(cd "$scratch" && "$root/usr/bin/busride" --headless --trace --exit-on-scene Menu --prefs "$scratch/progress.db") \
  >"$scratch/trace.jsonl" 2>"$scratch/stderr.log" || rc=$?
if [ "$rc" != 0 ]; then
  cat "$scratch/stderr.log" >&2
  tail -n 20 "$scratch/trace.jsonl" >&2
  fail "the installed game exited with $rc"
fi
grep -q '"event":"scene".*"name":"Menu"' "$scratch/trace.jsonl" ||
  { tail -n 20 "$scratch/trace.jsonl" >&2; fail "the installed game did not reach the menu"; }
echo "check-install: the installed game reached the menu"
