#!/usr/bin/env bash
# Lists the includes between the folders of the system, with the floor of each, and fails on an
# include that climbs a floor. Usage: includes.sh [build-dir] (a build with the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
"$build/vexta_tests" --gtest_brief=1 --gtest_filter='Layering.NoSystemFileIncludesAboveItsFloor'
