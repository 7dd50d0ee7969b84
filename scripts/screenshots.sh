#!/usr/bin/env bash
# Captures every window of the program with the virtual unit into
# docs/screenshots/: starts a virtual X display (installs Xvfb if missing),
# builds zorshots into build/bench (ZOR_BUILD_DIR overrides) and runs it
# there. DISPLAY_NUMBER picks the display (default 96).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ZOR_BUILD_DIR:-build/bench}"
display=":${DISPLAY_NUMBER:-96}"
./scripts/deps.sh
missing=()
for p in xvfb xauth fonts-dejavu-core; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target zorshots

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/zorshots" docs/screenshots
rm -rf "$XDG_RUNTIME_DIR"
