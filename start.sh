#!/usr/bin/env bash
# Builds Kelvane in build/ (installing what is missing first) and starts it;
# arguments go to the program (./start.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target kelvane
exec build/kelvane "$@"
