#!/usr/bin/env bash
# Installs vexta to a temporary prefix (stripped, as users get it) and saves settings into the
# installed executable 100 times. Usage: bench/settings_save.sh [build-dir] [saves]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
saves=${2:-100}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/vexta-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
installed="$prefix/bin/vexta"
if file "$installed" | grep -q 'with debug_info'; then echo "warning: the installed vexta carries debug info" >&2; fi
echo "installed: $(stat -c %s "$installed") bytes, build type $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")"
"$build/bench/bench_settings_save" "$installed" "$saves"
