#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over FILES, by default every .cpp of src/, with the compile
# commands of BUILD-DIR (default build/, configured here when missing). Not part of CI: it
# reports, and fails when anything was found.
# Usage: scripts/tidy.sh [-b BUILD-DIR] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ "${1:-}" = -b ]; then build=$2; shift 2; fi
scripts/deps.sh tidy
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -G Ninja >/dev/null
files=("$@")
[ ${#files[@]} -gt 0 ] || mapfile -t files < <(find src -name '*.cpp' | sort)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "$(nproc)" clang-tidy -p "$build" --quiet >"$log" 2>/dev/null || true
# A header's findings come once for every file that includes it.
awk '/: (warning|error):/ { if (seen[$0]++) skip = 1; else skip = 0 } !skip' "$log"
found=$(grep -E ': (warning|error):' "$log" | sort -u | wc -l)
echo "clang-tidy: $found findings in ${#files[@]} files" >&2
[ "$found" -eq 0 ]
