#!/usr/bin/env bash
# Draws the README's pictures again: every scene whose screen exists goes to doc/screens/ as a
# PNG, and README.md lists them between its "screens" markers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vexta_screenshots
rm -rf doc/screens
shots=$(build/vexta_screenshots doc/screens)
section=$(mktemp)
trap 'rm -f "$section"' EXIT
while IFS=$'\t' read -r file caption; do
  printf '**%s**\n\n![%s](doc/screens/%s)\n\n' "$caption" "$caption" "$file"
done <<<"$shots" >"$section"
awk -v section="$section" '
  /<!-- screens -->/ { print; while ((getline line < section) > 0) print line; skipping = 1; next }
  /<!-- \/screens -->/ { skipping = 0 }
  !skipping { print }
' README.md >README.md.new
mv README.md.new README.md
