#!/usr/bin/env bash
# Console throughput side by side with tmux and with a raw read of the pseudo-terminal that draws
# nothing: cat of 64 MB of three corpora (plain ASCII, mixed UTF-8, dense SGR), on two cores and
# on all of them (taskset). The figures swing from run to run, so the runs are interleaved: in
# each of ROUNDS rounds (default 5) vexta, tmux and the raw read run one after another, on each
# core set in turn; the best and the median of the rounds are printed. Then the launch overhead
# of a command through the interpreter over sh -c true. Goals: at least 1.3x tmux and 0.9x the
# raw read on every corpus and core count. Usage: bench/console.sh [BENCH [ROUNDS]]
#   CONSOLE_SETS="0,1"   only these core sets (taskset lists, blank-separated)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-"$here/../build/bench/bench_console"}
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/rawread" "$here/rawread.c"
export VEXTA_RAWREAD="$work/rawread"
# The corpora are made once, for every round.
export VEXTA_BENCH_CORPORA="$work"
cores=$(nproc)
read -r -a sets <<<"${CONSOLE_SETS:-0,1 0-$((cores - 1))}"
: >"$work/figures"
for ((round = 0; round < rounds; ++round)); do
  for set in "${sets[@]}"; do
    # Without a terminal the console copies the command's output to standard output, a copy tmux
    # does not make: it goes to /dev/null, and the figures to a file of their own.
    taskset -c "$set" "$bench" --benchmark_filter='Cat64MB|RawPty' \
      --benchmark_out="$work/round.csv" --benchmark_out_format=csv >/dev/null 2>"$work/errors" || { tail -5 "$work/errors" >&2; exit 1; }
    # name,iterations,real_time,cpu_time,time_unit,bytes_per_second,...
    awk -F, -v set="$set" '$1 ~ /BM_(ConsoleCat|TmuxCat|RawPtyRead)64MB\// {
      name = $1; gsub(/"/, "", name); split(name, part, "/"); print set, part[1], part[2], $6 + 0 }' \
      "$work/round.csv" >>"$work/figures"
  done
done
awk -v rounds="$rounds" -v sets="${sets[*]}" '
  { key = $1 SUBSEP $2 SUBSEP $3; n = ++count[key]; value[key, n] = $4 }
  function best(key,   i, b) { b = 0; for (i = 1; i <= count[key]; ++i) if (value[key, i] > b) b = value[key, i]; return b }
  function median(key,   i, j, n, t, v) {
    n = count[key]; if (n == 0) return 0
    for (i = 1; i <= n; ++i) v[i] = value[key, i]
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    split("plain ASCII,mixed UTF-8,dense SGR", names, ",")
    split(sets, set, " ")
    for (s = 1; s in set; ++s) {
      printf "cores %s (%d interleaved rounds):\n", set[s], rounds
      for (c = 0; c < 3; ++c) {
        v = set[s] SUBSEP "BM_ConsoleCat64MB" SUBSEP c; t = set[s] SUBSEP "BM_TmuxCat64MB" SUBSEP c
        r = set[s] SUBSEP "BM_RawPtyRead64MB" SUBSEP c
        printf "  %-12s best   vexta %6.0f MB/s  tmux %6.0f MB/s  raw read %6.0f MB/s  vexta/tmux %.2f (goal 1.3)  vexta/raw %.2f (goal 0.9)\n",
               names[c + 1], best(v) / 1e6, best(t) / 1e6, best(r) / 1e6, best(t) ? best(v) / best(t) : 0, best(r) ? best(v) / best(r) : 0
        printf "  %-12s median vexta %6.0f MB/s  tmux %6.0f MB/s  raw read %6.0f MB/s  vexta/tmux %.2f (goal 1.3)  vexta/raw %.2f (goal 0.9)\n",
               "", median(v) / 1e6, median(t) / 1e6, median(r) / 1e6, median(t) ? median(v) / median(t) : 0, median(r) ? median(v) / median(r) : 0
      }
    }
  }' "$work/figures"
"$bench" --benchmark_filter='Interpreter|ShCTrue' --benchmark_out="$work/launch.csv" --benchmark_out_format=csv >/dev/null 2>&1
awk -F, '
  /BM_CommandThroughInterpreter/ { through = $3 }
  /BM_ShCTrueDirectly/ { direct = $3 }
  END { printf "command through the interpreter: %.0f us, sh -c true: %.0f us, overhead %.0f us (%.2fx)\n", through, direct, through - direct, through / direct }' "$work/launch.csv"
