#!/usr/bin/env bash
# Installs the Debian packages vexta needs, only those missing. Usage: deps.sh build|test|package|fuzz|tidy
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libvterm-dev libsodium-dev libncurses-dev
          libcairo2-dev libcups2-dev fonts-dejavu-core)
# The .deb (dpkg-shlibdeps finds its dependencies, dpkg-buildflags the flags, lintian checks it),
# the man page check, the screenshots' font and PNGs.
packaging=(dpkg-dev file lintian desktop-file-utils man-db console-data libpng-dev)
if [ "${1:-build}" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev tmux cups-daemon cups-client poppler-utils zsh vim less dialog
             whiptail mc nano htop
             liburing-dev bfs clang-format "${packaging[@]}")
fi
if [ "${1:-build}" = package ]; then
  packages+=(dpkg-dev file)
fi
if [ "${1:-build}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi
# scripts/tidy.sh, run by hand: not part of CI.
if [ "${1:-build}" = tidy ]; then
  packages+=(clang-tidy)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
install() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
# The package lists are fetched again only when what is wanted cannot be found in them.
install 2>/dev/null || { "${sudo[@]}" apt-get update -qq && install; }
