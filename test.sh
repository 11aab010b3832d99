#!/usr/bin/env bash
# Builds Kelvane and runs every test, installing what is missing first.
# The tests run three times: in a normal build with g++ (build/), in one with
# clang (build-clang/; both compilers build with -Werror) and in a g++ build
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# (build-asan/); then each fuzz target runs for a short time (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
CC=clang CXX=clang++ run_suite build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON
bash scripts/fuzz.sh "${KELVANE_FUZZ_SECONDS:-30}"
