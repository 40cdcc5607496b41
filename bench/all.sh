#!/usr/bin/env bash
# Runs every benchmark on all cores (or those of ALL_CORES), then again pinned to two (TWO_CORES,
# default 0,1), and prints each row as soon as it is measured: the cores, the figure, vexta's
# value, its peer and the peer's value from the same run, the ratio, the goal, whether it is met,
# and a second peer beside the first where there is one. Each benchmark takes the best (or the
# median) of its own runs; --quick gives every row from a single run of each.
# Usage: bench/all.sh [--quick] [--cores LIST] [build-dir]
#   --quick              one run of everything, shorter spans (under 3 minutes)
#   --cores LIST         one pass only, pinned to LIST (taskset -c LIST)
#   ONLY="first_frame keys"   only these benchmarks (names as in the list below)
#   ALL_CORES=12-14      the first pass pinned to these cores rather than left to all
#   TWO_CORES=13,14      the two cores of the second pass
# The trees of 200 000 and 1 000 000 files are built once below ${TMPDIR:-/tmp} and kept for the
# next run; bench/tree.sh --remove takes them away.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
quick=false
passes=()
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=true; shift ;;
    --cores) passes=("$2"); shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
if $quick; then
  runs=1 idle_seconds=${IDLE_SECONDS:-3} keys=${KEYS:-200} frames=10 launches=200 saves=20 console_rounds=1
else
  runs=3 idle_seconds=${IDLE_SECONDS:-20} keys=${KEYS:-1000} frames=50 launches=1000 saves=100 console_rounds=3
fi
benchmarks=(first_frame bytes keys idle save console launch findwalk filelist)
only=${ONLY:-${benchmarks[*]}}
[ ${#passes[@]} -eq 0 ] && passes=("${ALL_CORES:-all}" "${TWO_CORES:-0,1}")
bin="$build/bench"
work=$(mktemp -d "${TMPDIR:-/tmp}/vexta-all-XXXXXX")
trap 'rm -rf "$work"' EXIT
started=$(date +%s)

cmake --build "$build" -j4 >/dev/null || { echo "bench/all.sh: the build failed" >&2; exit 1; }

# Rows come as: ROW figure vexta peer peer-figure ratio goal met [beside] (tab-separated).
# Benchmarks of other hands print text; these turn what they print into rows.
console_rows() {
  awk '
    /^cores / { set = $2 }
    /^  [a-z]/ { corpus = $1 " " $2 }
    / median vexta / { v = field("vexta"); t = field("tmux"); r = field("read")
      if (t + 0 <= 0) { printf "ROW\tconsole cat of 64 MB, %s, median (MB/s)\t%s\ttmux\tpeer missing\t-\t>= 1.30x\tpeer missing\n", corpus, v; next }
      met = v / t >= 1.3 && r + 0 > 0 && v / r >= 0.9 ? "met" : "not met"
      printf "ROW\tconsole cat of 64 MB, %s, median (MB/s)\t%s\ttmux\t%s\t%.2fx\t>= 1.30x\t%s\traw pty read %s MB/s: %.2fx (goal >= 0.90x)\n",
             corpus, v, t, v / t, met, r, (r + 0 > 0 ? v / r : 0) }
    function field(name,   i) { for (i = 1; i < NF; ++i) if ($i == name) return $(i + 1); return 0 }'
}

# The launch overhead: p50 and p99 of bench_launch, over sh -c true in the same rounds; without
# it, the mean of bench/console.sh.
launch_rows() {
  awk '
    /^ROW\t/ { print; next }
    /^launch .*overhead p50/ { mode = $0; sub(/^launch /, "", mode); sub(/,.*/, "", mode)
      match($0, /sh -c true p50 [0-9.]+/); t50 = substr($0, RSTART + 15, RLENGTH - 15)
      match($0, /sh -c true p50 [0-9.]+ us p99 [0-9.]+/); t99 = substr($0, RSTART, RLENGTH); sub(/.* p99 /, "", t99)
      match($0, /overhead p50 -?[0-9.]+/); o50 = substr($0, RSTART + 13, RLENGTH - 13)
      match($0, /overhead p50 -?[0-9.]+ us p99 -?[0-9.]+/); o99 = substr($0, RSTART, RLENGTH); sub(/.* p99 /, "", o99)
      printf "ROW\tlaunch overhead p50 (us), %s\t%s\tsh -c true\t%s\t-\t<= 1000\t%s\n", mode, o50, t50, (o50 + 0 <= 1000 ? "met" : "not met")
      printf "ROW\tlaunch overhead p99 (us), %s\t%s\tsh -c true\t%s\t-\t<= 1000\t%s\n", mode, o99, t99, (o99 + 0 <= 1000 ? "met" : "not met") }
    /^command through the interpreter/ { match($0, /interpreter: [0-9.]+/); v = substr($0, RSTART + 13, RLENGTH - 13)
                                         match($0, /true: [0-9.]+/); t = substr($0, RSTART + 6, RLENGTH - 6)
                                         printf "ROW\tlaunch overhead over sh -c true, mean (us)\t%s\tsh -c true\t%s\t-\t<= 1000\t%s\n", v - t, t, (v - t <= 1000 ? "met" : "not met") }'
}

run_one() {  # name pin
  local name=$1 pin=$2
  case $name in
    first_frame) $pin "$bin/bench_first_frame" "$frames" "$runs" ;;
    bytes) $pin "$bin/bench_bytes_per_line" ;;
    keys) $pin "$bin/bench_key_latency" "$keys" --vexta
          $pin "$bin/bench_key_latency" "$keys" --console
          $pin "$bin/bench_key_latency" "$keys" ;;
    idle) $pin "$bin/bench_idle_cpu" "$idle_seconds" --vexta ;;
    save) $pin "$here/settings_save.sh" "$build" "$saves" ;;
    console) local out
             # console.sh pins each of its runs itself: this pass's cores are its one core set.
             out=$(CONSOLE_SETS="$console_set" "$here/console.sh" "$bin/bench_console" "$console_rounds")
             echo "$out"
             console_rows <<<"$out"
             [ -x "$bin/bench_launch" ] || launch_rows <<<"$out" ;;
    launch) if [ -x "$bin/bench_launch" ]; then
              { $pin "$bin/bench_launch" "$launches"; $pin "$bin/bench_launch" "$launches" --terminal; } | launch_rows
            fi ;;
    findwalk) $pin "$bin/bench_findwalk" run "$("$here/tree.sh" 200000 "$build")" '*.TXT' "$runs" "200 000 files" ;;
    filelist) $pin "$bin/bench_filelist" /usr --runs "$runs"
              $pin "$bin/bench_filelist" "$("$here/tree.sh" 200000 "$build")" --runs "$runs" --name "200 000 files"
              $pin "$bin/bench_filelist" "$("$here/tree.sh" 1000000 "$build")" --runs "$runs" --name "1 000 000 files" ;;
  esac
}

# The trees are built before any pass, so that no row waits for them.
case " $only " in *" findwalk "* | *" filelist "*) "$here/tree.sh" 200000 "$build" >/dev/null ;; esac
case " $only " in *" filelist "*) "$here/tree.sh" 1000000 "$build" >/dev/null ;; esac

printf '%-7s %-46s %10s %-18s %10s %8s %9s %-8s %s\n' cores figure vexta peer "peer fig." ratio goal met beside
for cores in "${passes[@]}"; do
  pin=""
  [ "$cores" != all ] && pin="taskset -c $cores"
  console_set=$cores
  [ "$cores" = all ] && console_set="0-$(($(nproc) - 1))"
  for name in $only; do
    echo "[$cores cores] $name" >&2
    run_one "$name" "$pin" 2>"$work/$name.err" | tee "$work/$name.out" | awk -v cores="$cores" -F'\t' '
      /^ROW\t/ { met = $8 == "not met" ? "NOT MET" : $8
                 printf "%-7s %-46s %10s %-18s %10s %8s %9s %-8s %s\n", cores, $2, $3, $4, $5, $6, $7, met, $9; fflush() }'
    grep -q $'^ROW\t' "$work/$name.out" || { echo "  $name printed no figure:" >&2; tail -n 3 "$work/$name.err" "$work/$name.out" >&2; }
  done
done

echo
echo "$(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg); $($quick && echo "one run each" || echo "best or median of $runs runs and more"); $(($(date +%s) - started)) s"
