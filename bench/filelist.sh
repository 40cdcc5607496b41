#!/usr/bin/env bash
# File Find and File Today by the list engine against bfs, with GNU find beside it, over /usr and
# the trees of 200 000 and 1 000 000 files (bench/tree.sh builds them once), on one core, two
# and four. Usage: bench/filelist.sh [RUNS] [PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
pattern=${2:-*.TXT}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_findwalk bench_filelist >/dev/null
for root in /usr "$(bench/tree.sh 200000)" "$(bench/tree.sh 1000000)"; do
  for cores in 0 0,1 0-3; do
    echo "== taskset -c $cores"
    taskset -c "$cores" build/bench/bench_filelist "$root" --pattern "$pattern" --runs "$runs"
  done
done
