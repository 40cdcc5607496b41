#!/usr/bin/env bash
# Runs bench_console and prints the two ratios: console throughput against tmux (goal at least
# 1.0) and the launch overhead of a command through the interpreter over sh -c true.
set -euo pipefail
bench=${1:-"$(dirname "$0")/../build/bench/bench_console"}
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
# Without a terminal the console copies the command's output to standard output, a copy tmux
# does not make: it goes to /dev/null, and the figures to a file of their own.
"$bench" --benchmark_out="$figures" --benchmark_out_format=csv >/dev/null 2>&1
awk -F, '
  /BM_ConsoleCat64MB/ { console = $6 }          # bytes_per_second
  /BM_TmuxCat64MB/ { tmux = $6 }
  /BM_CommandThroughInterpreter/ { through = $3 } # real_time
  /BM_ShCTrueDirectly/ { direct = $3 }
  END {
    printf "console cat 64 MB: %.0f MB/s, tmux: %.0f MB/s, ratio %.2f (goal >= 1.0)\n", console / 1e6, tmux / 1e6, console / tmux
    printf "command through the interpreter: %.0f us, sh -c true: %.0f us, overhead %.0f us (%.2fx)\n", through, direct, through - direct, through / direct
  }' "$figures"
