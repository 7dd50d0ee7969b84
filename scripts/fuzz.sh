#!/usr/bin/env bash
# Fuzzes the examination of received texts and the reading of numbers for a
# bounded time: ./scripts/fuzz.sh [seconds] (default 120).
# Builds with clang and libFuzzer into build/fuzz (ZOR_BUILD_DIR overrides);
# new inputs collect in build/fuzz/corpus, crashes in build/fuzz/artifacts.
# Exits non-zero when the fuzzer found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
build="${ZOR_BUILD_DIR:-build/fuzz}"

./scripts/deps.sh
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus" "$build/artifacts"


export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
"$build/fuzz_protocol" "$build/corpus" fuzz/corpus \
  -dict=fuzz/protocol.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/" -print_final_stats=1
