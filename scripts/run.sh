#!/usr/bin/env bash
# Installs what is missing, builds vexta and runs it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DVEXTA_TESTS=OFF -DVEXTA_BENCH=OFF >/dev/null
cmake --build build --target vexta
exec build/vexta "$@"
