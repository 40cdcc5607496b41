#!/usr/bin/env bash
# Writes src/hot-functions.order: the functions a waiting vexta runs (the main screen's turns of
# the activity mark and its clock, the menu bar's keys), in the order they are first entered.
# The linker lays them side by side, so a key after a pause finds its code in few pages.
# It builds vexta with -finstrument-functions and the recorder of bench/hotfunctions/, drives it
# in tmux, and keeps the functions that the release build in BUILD-DIR has out of line.
# With --check it changes nothing: it names every function of the list (or of ORDER-FILE) that
# the program in BUILD-DIR, as built, no longer has: renamed, given another signature, inlined
# everywhere or dropped. It fails when there is one, and exits 77 (skipped) when BUILD-DIR is not
# a Release build linked by gold, the only build the list is for.
# Usage: bench/hotfunctions.sh [build-dir]
#        bench/hotfunctions.sh --check [build-dir [order-file]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
check=false
if [ "${1:-}" = --check ]; then check=true; shift; fi
build=$(cd "${1:-$root/build}" && pwd)

check_order() {
  local order=$1 program=$build/vexta
  local type
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
  if [ ! -x "$program" ]; then
    echo "hot functions: no program at $program" >&2
    return 2
  fi
  # gold leaves its version note in what it links; the list is passed to no other linker.
  if [ "$type" != Release ] || ! readelf -SW "$program" | grep -q '\.note\.gnu\.gold-version'; then
    echo "hot functions: $build is not a Release build linked by gold (${type:-no build type}): not checked"
    return 77
  fi
  local missing
  missing=$(comm -23 <(sed -n 's/^\.text\.//p' "$order" | sort -u) \
                     <(nm "$program" | awk 'NF == 3 && $2 ~ /[tTwW]/ { print $3 }' | sort -u))
  local listed
  listed=$(grep -c '^\.text\.' "$order" || true)
  if [ -z "$missing" ]; then
    echo "hot functions: all $listed functions of $order are in $program"
    return 0
  fi
  echo "hot functions: $(wc -l <<<"$missing") of the $listed functions of $order are not in $program;"
  echo "bench/hotfunctions.sh $build writes the list again. Missing:"
  paste <(sed 's/^/  .text./' <<<"$missing") <(c++filt <<<"$missing")
  return 1
}

if $check; then
  status=0
  check_order "${2:-$root/src/hot-functions.order}" || status=$?
  exit "$status"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vexta-hot-XXXXXX")
socket="vexta-hot-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cmake --build "$build" --target vexta >/dev/null
g++ -O2 -std=c++20 -c "$here/hotfunctions/recorder.cpp" -o "$work/recorder.o"
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXTA_TESTS=OFF -DVEXTA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-finstrument-functions -DCMAKE_EXE_LINKER_FLAGS="$work/recorder.o" >/dev/null
cmake --build "$work/build" --target vexta >/dev/null

mkdir "$work/run"
cp "$work/build/vexta" "$work/run/vexta"
cd "$work/run"
tmux -L "$socket" new-session -d -x 80 -y 25 "VEXTA_HOT_CALLS=$work/calls ./vexta"
keys() { for key in "$@"; do tmux -L "$socket" send-keys "$key"; sleep 0.05; done; }
sleep 2
pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
kill -USR1 "$pid"
sleep 2.5
keys F10 Right Right Right Right Right Right Right Right Right Right Right Right
keys Left Left Left Left Left Left Left Left Left Left Left Left Escape
sleep 1.5
kill -USR2 "$pid"
sleep 0.5

# Addresses to names in the instrumented build, then only names the release build has too.
nm "$work/build/vexta" | awk 'NF == 3 && $2 ~ /[tTwW]/ { print $1, $3 }' | sort > "$work/symbols"
nm "$build/vexta" | awk 'NF == 3 && $2 ~ /[tTwW]/ { print $3 }' | sort -u > "$work/released"
python3 - "$work" "$root/src/hot-functions.order" <<'PY'
import bisect, sys
work, target = sys.argv[1], sys.argv[2]
symbols = [line.split() for line in open(f"{work}/symbols")]
starts = [int(address, 16) for address, _ in symbols]
released = set(open(f"{work}/released").read().split())
order, seen = [], set()
for line in open(f"{work}/calls"):
    at = bisect.bisect_right(starts, int(line, 16)) - 1
    name = symbols[at][1] if at >= 0 else None
    if name in released and name not in seen:
        seen.add(name)
        order.append(f".text.{name}")
open(target, "w").write("\n".join(order) + "\n")
print(f"{len(order)} functions written to {target}")
PY
