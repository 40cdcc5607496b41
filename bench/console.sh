#!/usr/bin/env bash
# Console throughput side by side with tmux and with a raw read of the pseudo-terminal that draws
# nothing, in one run: cat of 64 MB of three corpora (plain ASCII, mixed UTF-8, dense SGR), on two
# cores and on all of them (taskset), best of REPEAT runs each (default 3); then the launch
# overhead of a command through the interpreter over sh -c true. Goals: at least 1.3x tmux and
# 0.9x the raw read on every corpus and core count. Usage: bench/console.sh [BENCH [REPEAT]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-"$here/../build/bench/bench_console"}
repeat=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/rawread" "$here/rawread.c"
export VEXTA_RAWREAD="$work/rawread"
cores=$(nproc)
for set in "0,1" "0-$((cores - 1))"; do
  # Without a terminal the console copies the command's output to standard output, a copy tmux
  # does not make: it goes to /dev/null, and the figures to a file of their own.
  taskset -c "$set" "$bench" --benchmark_filter='Cat64MB|RawPty' --benchmark_repetitions="$repeat" \
    --benchmark_out="$work/figures.csv" --benchmark_out_format=csv >/dev/null 2>"$work/errors" || { tail -5 "$work/errors" >&2; exit 1; }
  awk -F, -v set="$set" '
    # name,iterations,real_time,cpu_time,time_unit,bytes_per_second,...: the best of the repetitions
    $1 ~ /_mean|_median|_stddev|_cv/ { next }
    $1 ~ /BM_(ConsoleCat|TmuxCat|RawPtyRead)64MB\// {
      name = $1; gsub(/"/, "", name); split(name, part, "/"); kind = part[1]; corpus = part[2]
      if ($6 + 0 > best[kind, corpus]) best[kind, corpus] = $6 + 0
    }
    END {
      split("plain ASCII,mixed UTF-8,dense SGR", names, ",")
      printf "cores %s:\n", set
      for (c = 0; c < 3; ++c) {
        v = best["BM_ConsoleCat64MB", c]; t = best["BM_TmuxCat64MB", c]; r = best["BM_RawPtyRead64MB", c]
        printf "  %-12s vexta %6.0f MB/s  tmux %6.0f MB/s  raw read %6.0f MB/s  vexta/tmux %.2f (goal 1.3)  vexta/raw %.2f (goal 0.9)\n",
               names[c + 1], v / 1e6, t / 1e6, r / 1e6, t ? v / t : 0, r ? v / r : 0
      }
    }' "$work/figures.csv"
done
"$bench" --benchmark_filter='Interpreter|ShCTrue' --benchmark_out="$work/launch.csv" --benchmark_out_format=csv >/dev/null 2>&1
awk -F, '
  /BM_CommandThroughInterpreter/ { through = $3 }
  /BM_ShCTrueDirectly/ { direct = $3 }
  END { printf "command through the interpreter: %.0f us, sh -c true: %.0f us, overhead %.0f us (%.2fx)\n", through, direct, through - direct, through / direct }' "$work/launch.csv"
