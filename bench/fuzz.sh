#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (ASan and UBSan), passes the regression inputs
# through every target, then fuzzes each target for SECONDS (default 60), four at a time, from
# its seed corpus. Prints the runs each target made; fails on any crash, hang, leak or report.
# Usage: bench/fuzz.sh [SECONDS [TARGET...]]   (targets: keydecoder console paths settingsblock commandline)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
targets=(keydecoder console paths settingsblock commandline)
[ $# -gt 1 ] && targets=("${@:2}")
scripts/deps.sh fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVEXTA_FUZZ=ON -DVEXTA_TESTS=OFF -DVEXTA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in "${targets[@]}"; do
  if ! "$build/tests/fuzz/fuzz_$target" -timeout=10 tests/fuzz/regressions/* >"$work/$target.regressions" 2>&1; then
    echo "fuzz_$target: a regression input fails" >&2
    tail -40 "$work/$target.regressions" >&2
    exit 1
  fi
done
echo "regression inputs: passed by all ${#targets[@]} targets"

fuzz_one() {
  local target=$1
  mkdir -p "$work/corpus-$target"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/corpus-$target" "tests/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/$target.log")"
  else
    echo "fuzz_$target: FAILED" >&2
    tail -40 "$work/$target.log" >&2
    return 1
  fi
}
export -f fuzz_one
export build seconds work
printf '%s\n' "${targets[@]}" | xargs -P 4 -I{} bash -c 'fuzz_one {}'
