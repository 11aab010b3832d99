#!/usr/bin/env bash
# Builds Kelvane in build/ (installing what is missing first) and starts it.
# The program's directory, build/, must be writable: it holds the library
# (textures/) and the preview writes preview-scenes/krtex.inc and
# preview-scenes/preview.png there.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target kelvane
exec build/kelvane "$@"
