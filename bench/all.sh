#!/usr/bin/env bash
# Runs every benchmark REPEATS times on all cores (or those of ALL_CORES), then again pinned to
# two (TWO_CORES, taskset -c 0,1 unless told), and prints one table: figure, vexta, peer, ratio, goal, met. Each figure is the median of its
# runs; the ratio is the median of each run's own ratio, vexta against the peer of the same
# run, so that one slow run of either side does not pair with a fast one of the other. A peer
# that is not installed shows as "peer missing".
# Usage: bench/all.sh [build-dir] [repeats]
#   IDLE_SECONDS (default 20)   span of each idle CPU measurement
#   KEYS (default 1000)         keys per keystroke-to-screen run
#   ONLY="first_frame keys"     only these benchmarks (names as in the list below)
#   ALL_CORES=12-14             the first pass pinned to these cores rather than left to all
#   TWO_CORES=13,14             the two cores of the second pass (default 0,1)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
repeats=${2:-3}
idle_seconds=${IDLE_SECONDS:-20}
keys=${KEYS:-1000}
benchmarks=(first_frame bytes keys idle save console launch findwalk filelist)
only=${ONLY:-${benchmarks[*]}}
all_cores=${ALL_CORES:-}
two_cores=${TWO_CORES:-0,1}
bin="$build/bench"
work=$(mktemp -d "${TMPDIR:-/tmp}/vexta-all-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --build "$build" -j4 >/dev/null || { echo "bench/all.sh: the build failed" >&2; exit 1; }

# Rows come as: ROW figure vexta peer peer-figure ratio goal met (tab-separated). Benchmarks of
# other hands print text; these turn what they print into rows.
row() { printf 'ROW\t%s\t%s\t%s\t%s\t-\t%s\t-\n' "$@"; }

console_rows() {
  awk '
    /^console cat/ { match($0, /: [0-9.]+ MB\/s/); v = substr($0, RSTART + 2, RLENGTH - 7)
                     match($0, /tmux: [0-9.]+/); t = substr($0, RSTART + 6, RLENGTH - 6)
                     printf "ROW\tconsole throughput, cat of 64 MB (MB/s)\t%s\ttmux\t%s\t-\t>= 1.20x\t-\n", v, t }'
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
      printf "ROW\tlaunch overhead p50 (us), %s\t%s\tsh -c true\t%s\t-\t<= 1000\t-\n", mode, o50, t50
      printf "ROW\tlaunch overhead p99 (us), %s\t%s\tsh -c true\t%s\t-\t<= 1000\t-\n", mode, o99, t99 }
    /^command through the interpreter/ { match($0, /interpreter: [0-9.]+/); v = substr($0, RSTART + 13, RLENGTH - 13)
                                         match($0, /true: [0-9.]+/); t = substr($0, RSTART + 6, RLENGTH - 6)
                                         printf "ROW\tlaunch overhead over sh -c true, mean (us)\t%s\tsh -c true\t%s\t-\t<= 1000\t-\n", v - t, t }'
}

findwalk_rows() {
  awk '
    /^ROW\t/ { print; next }
    /^find-first\/find-next walk/ { walk = $3 }
    /^find -/ { peer = $0; sub(/ +[0-9.]+ s .*/, "", peer); match($0, /[0-9.]+ s/); value = substr($0, RSTART, RLENGTH - 2)
                goal = peer ~ /printf/ ? "<= 0.80x" : "<= 1.00x"
                if (walk != "") printf "ROW\tfind walk, *.TXT in 200 000 files (s)\t%s\t%s\t%s\t-\t%s\t-\n", walk, peer, value, goal }'
}

# bench/filelist.sh measures itself on all cores and on two; the rows here take its first
# section, which the pinned pass pins too.
filelist_rows() {
  awk '
    /^ROW\t/ { print; next }
    /^== / { section++ }
    /, best of [0-9]+, warm cache$/ { root = $0; sub(/, best of.*/, "", root) }
    section % 2 == 1 && / list engine / { what = $0; sub(/ +list engine.*/, "", what)
      match($0, /engine +[0-9.]+/); v = substr($0, RSTART + 6, RLENGTH - 6); sub(/^ +/, "", v)
      match($0, /find +[0-9.]+/); t = substr($0, RSTART + 4, RLENGTH - 4); sub(/^ +/, "", t)
      printf "ROW\t%s over %s (s)\t%s\tfind\t%s\t-\t<= 1.00x\t-\n", what, root, v, t }'
}

run_one() {  # name pin
  local name=$1 pin=$2
  case $name in
    first_frame) $pin "$bin/bench_first_frame" 50 3 ;;
    bytes) $pin "$bin/bench_bytes_per_line" ;;
    keys) $pin "$bin/bench_key_latency" "$keys" --vexta
          $pin "$bin/bench_key_latency" "$keys" ;;
    idle) $pin "$bin/bench_idle_cpu" "$idle_seconds" --vexta ;;
    save) $pin "$here/settings_save.sh" "$build" 100 ;;
    console) local out
             out=$($pin "$here/console.sh" "$bin/bench_console")
             echo "$out"
             console_rows <<<"$out"
             [ -x "$bin/bench_launch" ] || launch_rows <<<"$out" ;;
    launch) if [ -x "$bin/bench_launch" ]; then
              { $pin "$bin/bench_launch" 1000; $pin "$bin/bench_launch" 1000 --terminal; } | launch_rows
            fi ;;
    findwalk) $pin "$here/findwalk.sh" | findwalk_rows ;;
    filelist) $pin "$here/filelist.sh" | filelist_rows ;;
  esac
}

for pass in all two; do
  pin=""
  [ -n "$all_cores" ] && pin="taskset -c $all_cores"
  [ "$pass" = two ] && pin="taskset -c $two_cores"
  for ((r = 1; r <= repeats; r++)); do
    for name in $only; do
      echo "[$pass cores, run $r/$repeats] $name" >&2
      run_one "$name" "$pin" 2>"$work/$name.err" | tee "$work/$name.out" | awk -v pass="$pass" -F'\t' \
        '/^ROW\t/ { printf "%s\t%s\t%s\t%s\t%s\t%s\n", pass, $2, $3, $4, $5, $7 }' >>"$work/rows"
      grep -q $'^ROW\t' "$work/$name.out" || { echo "  $name printed no figure:" >&2; tail -3 "$work/$name.err" "$work/$name.out" >&2; }
    done
  done
done

# Medians per pass and figure, in the order the figures first came.
echo
printf '%-5s %-50s %10s %-22s %10s %8s %9s %s\n' cores figure vexta peer "peer fig." ratio goal met
awk -F'\t' '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " "); if (n == 0) return ""
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  {
    key = $1 SUBSEP $2
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    ours[key] = ours[key] " " $3; peer[key] = $4; goal[key] = $6
    if ($5 != "peer missing" && $5 != "-") {
      theirs[key] = theirs[key] " " $5
      if ($5 + 0 > 0) ratios[key] = ratios[key] " " ($3 / $5)
    }
  }
  END {
    for (i = 1; i <= count; i++) {
      key = order[i]; split(key, part, SUBSEP)
      v = median(ours[key]); t = median(theirs[key]); g = goal[key]
      ratio = median(ratios[key])
      limit = g; gsub(/[^0-9.]/, "", limit)
      if (g ~ /x$/) {
        if (ratio == "") met = "peer missing"
        else met = ((g ~ /^<=/ && ratio <= limit + 0) || (g ~ /^>=/ && ratio >= limit + 0)) ? "met" : "NOT MET"
      } else met = (v + 0 <= limit + 0) ? "met" : "NOT MET"
      printf "%-5s %-50s %10.4g %-22s %10s %8s %9s %s\n", part[1] == "two" ? two : all, part[2], v, peer[key],
             t == "" ? "missing" : sprintf("%.4g", t), ratio == "" ? "-" : sprintf("%.2fx", ratio), g, met
    }
  }' two="$two_cores" all="${all_cores:-all}" "$work/rows"
echo
echo "$(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg); medians of $repeats runs"
