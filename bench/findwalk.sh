#!/usr/bin/env bash
# Walks the tree of 200 000 files (bench/tree.sh builds it once) with find-first and find-next
# against bfs, with GNU find beside it, listing the same files, on one, two and four cores.
# Usage: bench/findwalk.sh [TREE] [PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_findwalk >/dev/null
tree=${1:-$(bench/tree.sh 200000)}
pattern=${2:-*.TXT}
for cores in 0 0,1 0-3; do
  echo "== taskset -c $cores"
  taskset -c "$cores" build/bench/bench_findwalk run "$tree" "$pattern"
done
