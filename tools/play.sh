#!/usr/bin/env bash
# Installs what Treadline needs, builds it and plays it. On a machine with no display the game
# says so and runs a short scripted demo headless instead, writing screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh build > /dev/null
exec ./build/treadline "$@"
