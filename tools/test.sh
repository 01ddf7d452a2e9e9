#!/usr/bin/env bash
# Installs what Treadline needs, builds it twice (optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs="$(nproc)"
./tools/build.sh build
(cd build && ctest --output-on-failure -j"$jobs")
./tools/build.sh build-asan -DTL_SANITIZE=ON -DTL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# Leak checking stays off: Mesa's software GL driver is loaded at run time and unloaded again, and
# LeakSanitizer reports its allocations as leaks of an unknown module. Use-after-free, overflows and
# undefined behaviour are still caught.
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
