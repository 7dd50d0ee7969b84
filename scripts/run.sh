#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the virtual unit.
# Further arguments go to the program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target zorwerk
exec build/release/zorwerk --virtual-unit "$@"
