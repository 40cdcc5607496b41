#!/usr/bin/env bash
# How the console grows with the output of a program: cat of 1, 16, 64 and 256 MB of each corpus
# (plain ASCII, mixed UTF-8, dense SGR) in the console, each run in a process of its own pinned
# to CORES, the median of RUNS (more for the small files): MB/s and the peak memory of the process
# (/usr/bin/time). Then whether MB/s stays within 15 % of the fastest size and the peak memory
# within 15 % (or 2 MB) of the smallest, per corpus.
# Usage: bench/consolegrowth.sh [BENCH [RUNS [CORES]]]  (3; 0,1)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-"$here/../build/bench/bench_consolegrowth"}
runs=${2:-3}
cores=${3:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=("plain ASCII" "mixed UTF-8" "dense SGR")
sizes=(1 16 64 256)
printf '%-12s %8s %10s %10s\n' corpus MB "MB/s" "peak MB"
for corpus in 0 1 2; do
  : >"$work/rows"
  for size in "${sizes[@]}"; do
    file="$work/corpus-$corpus-$size"
    "$bench" make "$corpus" "$size" "$file"
    peak=0
    : >"$work/speeds"
    # A run of a small file is short, and a swing of the machine weighs on it more: more runs.
    times=$((size < 16 ? runs * 16 / size : runs))
    for ((run = 0; run < times; ++run)); do
      /usr/bin/time -f %M -o "$work/memory" taskset -c "$cores" "$bench" run "$file" >/dev/null 2>"$work/speed"
      tail -1 "$work/speed" | cut -d' ' -f1 >>"$work/speeds"
      memory=$(tail -1 "$work/memory")
      if ((memory > peak)); then peak=$memory; fi
    done
    # The median: the best of many runs would favour the sizes that had more of them.
    median=$(sort -n "$work/speeds" | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    rm -f "$file"
    printf '%-12s %8s %10.0f %10.1f\n' "${names[$corpus]}" "$size" "$median" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
    echo "$size $median $peak" >>"$work/rows"
  done
  awk -v name="${names[$corpus]}" '
    { speed[NR] = $2; memory[NR] = $3 }
    END {
      fast = 0; slow = 1e18
      for (i = 1; i <= NR; ++i) { if (speed[i] > fast) fast = speed[i]; if (speed[i] < slow) slow = speed[i] }
      grown = 0
      for (i = 2; i <= NR; ++i) if (memory[i] - memory[1] > grown) grown = memory[i] - memory[1]
      flatSpeed = slow >= 0.85 * fast
      flatMemory = grown <= 0.15 * memory[1] || grown <= 2048
      printf "%-12s MB/s %.0f to %.0f: %s; peak memory grows %.1f MB: %s\n", name, slow, fast,
             flatSpeed ? "flat (within 15 %)" : "NOT flat", grown / 1024, flatMemory ? "flat" : "NOT flat"
    }' "$work/rows"
done
