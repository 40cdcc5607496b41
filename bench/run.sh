#!/usr/bin/env bash
# Runs the terminal benchmarks and prints their figures. Usage: bench/run.sh [build-dir] [seconds]
set -u
build=${1:-build}
seconds=${2:-60}
here=$(dirname "$0")
"$build/bench/bench_bytes_per_line"
"$build/bench/bench_launch" 1000
"$build/bench/bench_launch" 1000 --terminal
"$build/bench/bench_key_latency" 1000
"$build/bench/bench_key_latency" 500 --main-loop
echo -n "baseline, raw-mode cat on the same pseudo-terminal: "
"$build/bench/bench_key_latency" 1000 - "$here/rawcat.sh"
"$build/bench/bench_idle_cpu" "$seconds"
"$build/bench/bench_idle_cpu" "$seconds" --main-loop
"$build/bench/bench_idle_cpu" "$seconds" --saver
uptime
