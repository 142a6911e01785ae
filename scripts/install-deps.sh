#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing Bus Ride needs.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
# The browser build compiles SDL2, SDL2_mixer, Bullet and SQLite from Debian's source packages
# (scripts/web-deps.sh runs apt-get source), which needs the source lines of the archive.
SOURCES=/etc/apt/sources.list.d/debian-src.sources
SOURCES_TEXT="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
if [ "$(cat "$SOURCES" 2>/dev/null)" != "$SOURCES_TEXT" ]; then
  printf '%s\n' "$SOURCES_TEXT" | $SUDO tee "$SOURCES" >/dev/null
fi
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config file python3 \
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev libglm-dev nlohmann-json3-dev \
  libsqlite3-dev libstb-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl1 libegl-mesa0 \
  clang-14 libclang-rt-14-dev llvm-14 clang-format-14 \
  emscripten nodejs tcl8.6 dpkg-dev brotli librsvg2-bin chromium chromium-driver python3-selenium
