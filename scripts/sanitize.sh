#!/usr/bin/env bash
# Builds the program and every test with the address and undefined-behaviour
# sanitizers into build/sanitize (ZOR_BUILD_DIR overrides) and runs the test
# suite headless. Any sanitizer report fails the test that triggered it.
# Further arguments go to ctest (for example -R online or -LE soak).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ZOR_BUILD_DIR:-build/sanitize}"
./scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOR_SANITIZE=ON \
  -DZOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 2

# Leaks that belong to the system libraries under Qt (fonts, the platform
# plugin's one-time set-up), never to the program's own code.
cat > "$build/lsan.supp" <<'SUPP'
leak:libfontconfig.so
leak:libdbus-1.so
leak:libglib-2.0.so
leak:libgobject-2.0.so
leak:libgio-2.0.so
leak:libgstreamer-1.0.so
leak:libpulse.so
SUPP
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/$build/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
cd "$build"
ctest --output-on-failure -j2 "$@"
