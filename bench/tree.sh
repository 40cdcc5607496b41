#!/usr/bin/env bash
# Prints the path of the benchmark tree of FILES files (about 180 a directory), built once below
# ${TMPDIR:-/tmp} by bench_findwalk and kept for the next run; `--remove` takes them all away.
# Usage: bench/tree.sh FILES [build-dir] | bench/tree.sh --remove
set -euo pipefail
base=${TMPDIR:-/tmp}
if [ "${1:-}" = --remove ]; then
  rm -rf "$base/vexta-findwalk-tree" "$base"/vexta-tree-[0-9]*
  exit 0
fi
files=$1
build=${2:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
# The 200 000-file tree has its old name: findwalk.sh has always built it there.
if [ "$files" = 200000 ]; then tree=$base/vexta-findwalk-tree; else tree=$base/vexta-tree-$files; fi
if [ ! -e "$tree/.complete" ]; then
  rm -rf "$tree"
  "$build/bench/bench_findwalk" make "$tree" "$files" >&2
  touch "$tree/.complete"
fi
echo "$tree"
