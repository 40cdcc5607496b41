#!/usr/bin/env bash
# File Find and File Today by the list engine against find, over the tree of findwalk.sh and over
# /usr, on one core, two and four. Usage: bench/filelist.sh [TREE] [PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-${TMPDIR:-/tmp}/vexta-findwalk-tree}
pattern=${2:-*.TXT}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_findwalk bench_filelist >/dev/null
[ -d "$tree" ] || build/bench/bench_findwalk make "$tree" 200000
for root in "$tree" /usr; do
  for cores in 0 0,1 0-3; do
    echo "== taskset -c $cores"
    taskset -c "$cores" build/bench/bench_filelist "$root" "$pattern"
  done
done
