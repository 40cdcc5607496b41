#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own: the program alone, with the flags of
# dpkg-buildflags (hardening included), installed under /usr. Usage: package.sh [build-dir]
# (default build-package); the package is left there as vexta_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
dir=${1:-build-package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXTA_DPKG_BUILDFLAGS=ON -DVEXTA_TESTS=OFF \
  -DVEXTA_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$dir"
rm -f "$dir"/vexta_*.deb
(cd "$dir" && cpack -G DEB)
