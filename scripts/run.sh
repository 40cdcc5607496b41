#!/usr/bin/env bash
# Installs what is missing, builds vexta and runs it with the arguments given. Only the program
# is built; the tests keep whatever build/ was configured with (scripts/test.sh turns them on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vexta
exec build/vexta "$@"
