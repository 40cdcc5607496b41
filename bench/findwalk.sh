#!/usr/bin/env bash
# Builds a tree of 200 000 files (once) and walks it with find-first and find-next against
# `find -printf` with the same metadata and `find -iname`, on one, two and four cores.
# Usage: bench/findwalk.sh [TREE] [PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-${TMPDIR:-/tmp}/vexta-findwalk-tree}
pattern=${2:-*.TXT}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_findwalk >/dev/null
[ -d "$tree" ] || build/bench/bench_findwalk make "$tree" 200000
for cores in 0 0,1 0-3; do
  echo "== taskset -c $cores"
  taskset -c "$cores" build/bench/bench_findwalk run "$tree" "$pattern"
done
