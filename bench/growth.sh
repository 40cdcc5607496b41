#!/usr/bin/env bash
# How File Find and File Today grow with the tree: trees of 10 000, 100 000 and 1 000 000 files
# of one shape (about 180 files a directory, bench/tree.sh builds them once), each listed by the
# engine in a process of its own, pinned, best of RUNS (5): seconds, time per line and peak memory.
# Usage: bench/growth.sh [RUNS] [CORES]   (5; taskset -c 0)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cores=${2:-0}
cmake --build build --target bench_findwalk bench_filelist >/dev/null
printf '%-16s %-10s %10s %10s %14s %10s\n' list files lines seconds "us per line" "peak MB"
for files in 10000 100000 1000000; do
  tree=$(bench/tree.sh "$files")
  for only in find today; do
    taskset -c "$cores" build/bench/bench_filelist "$tree" --runs "$runs" --only "$only" --no-peers --name "$files" |
      awk -v files="$files" '{ what = $1 " " $2; if ($1 == "File" && $2 == "Find") what = what " " $3
                               n = split($0, f, / +/)
                               for (i = 1; i <= n; i++) { if (f[i] == "lines") l = f[i - 1]; if (f[i] == "s") s = f[i - 1]
                                                          if (f[i] == "us/line") u = f[i - 1]; if (f[i] == "MB") m = f[i - 1] }
                               printf "%-16s %-10s %10s %10s %14s %10s\n", what, files, l, s, u, m }'
  done
done
