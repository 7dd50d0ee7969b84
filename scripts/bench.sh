#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmarks (Release)
# into build/bench (ZOR_BUILD_DIR overrides) and prints one table of every
# figure. Options go to zorbench all: --repeats N (processes per idle
# figure, 3), --seconds S (rest time, 10), --samples N (latency samples, 200).
# Takes about a quarter of an hour; run it on an otherwise idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ZOR_BUILD_DIR:-build/bench}"
./scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DZOR_BUILD_BENCH=ON >/dev/null
if ! cmake --build "$build" --parallel 2 --target zorwerk zorbench zorprotocolbench \
  >"$build/bench-build.log" 2>&1; then
  cat "$build/bench-build.log"
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
"$build/bench/zorbench" all --program "$build/zorwerk" "$@"
