#!/usr/bin/env bash
# File Find and File Today by the list engine against find, over the tree of findwalk.sh and over
# /usr, on all cores and on two. Usage: bench/filelist.sh [TREE] [PATTERN]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-${TMPDIR:-/tmp}/vexta-findwalk-tree}
pattern=${2:-*.TXT}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_findwalk bench_filelist >/dev/null
[ -d "$tree" ] || build/bench/bench_findwalk make "$tree" 200000
for root in "$tree" /usr; do
  echo "== all $(nproc) cores"
  build/bench/bench_filelist "$root" "$pattern"
  echo "== two cores (taskset -c 0,1)"
  taskset -c 0,1 build/bench/bench_filelist "$root" "$pattern"
done
