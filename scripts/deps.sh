#!/usr/bin/env bash
# Installs the Debian packages Kelvane needs to build, run and test, when they
# are missing. Sourced by start.sh and test.sh.
set -euo pipefail

KELVANE_PACKAGES=(
  cmake g++ ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev
  libgtest-dev libbenchmark-dev
  povray povray-includes
  xvfb xauth xdotool x11-utils imagemagick
  locales
  desktop-file-utils appstream
)

missing=()
for package in "${KELVANE_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
