#!/usr/bin/env bash
# Installs what is missing, then builds and runs the tests, plainly and under AddressSanitizer
# and UndefinedBehaviorSanitizer. A build without a single test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVEXTA_TESTS=ON "$@" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
}
run_suite build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DVEXTA_SANITIZE=ON -DVEXTA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
