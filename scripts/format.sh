#!/usr/bin/env bash
# Lays the C++ files of src/, tests/, bench/ and tools/ out as .clang-format says, in place.
# With --check nothing is changed: every difference is reported and the script fails on any.
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [ "${1:-}" = --check ]; then
  mode=(--dry-run --Werror)
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--check]" >&2
  exit 2
fi
command -v clang-format >/dev/null || { echo "clang-format is missing: scripts/deps.sh test installs it" >&2; exit 2; }
if ! find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
     xargs -0 -r -n 50 -P "$(nproc)" clang-format --style=file "${mode[@]}"; then
  [ "${mode[0]}" = -i ] || echo "format check: files above differ from .clang-format; scripts/format.sh fixes them" >&2
  exit 1
fi
