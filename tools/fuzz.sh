#!/usr/bin/env bash
# Fuzzes the scene and prefab loader for MINUTES minutes (default 10) with libFuzzer, from the seeds
# in tests/fuzz/seeds and the shipped scenes and prefabs. Builds with clang into build-fuzz/.
# New interesting inputs go to build-fuzz/corpus; a crash, leak or hang is saved in
# tests/fuzz/findings/ (commit it once fixed: the corpus replay test keeps it fixed).
#   tools/fuzz.sh 10
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-10}"
BUILD_DIR=build-fuzz
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTL_FUZZ=ON -DBUILD_TESTING=OFF -DTL_BUILD_BENCH=OFF "${@:2}" > "$BUILD_DIR.configure.log" 2>&1 \
  || { cat "$BUILD_DIR.configure.log"; exit 1; }
cmake --build "$BUILD_DIR" --target scene_fuzzer -j"$(nproc)"
mkdir -p "$BUILD_DIR/corpus" tests/fuzz/findings
# Leak checks are off: engine singletons (the type registry) live for the whole program on purpose.
ASAN_OPTIONS=detect_leaks=0 "$BUILD_DIR/scene_fuzzer" -max_total_time=$((MINUTES * 60)) -timeout=10 -rss_limit_mb=4096 \
  -max_len=65536 -artifact_prefix=tests/fuzz/findings/ -print_final_stats=1 \
  "$BUILD_DIR/corpus" tests/fuzz/seeds assets/scenes assets/prefabs
