#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (build-fuzz/) and runs each
# for a short time, from a copy of its seed corpus in fuzz/corpus/ (and with
# its dictionary fuzz/<target>.dict, when it has one). A crash,
# a leak or a broken promise of a target fails the run; the input that did
# it is kept in build-fuzz/findings/.
#   scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_FUZZ=ON
cmake --build build-fuzz -j "$(nproc)"

repo=$PWD
findings=$repo/build-fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d /tmp/kelvane-fuzz-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
for target in MessageFuzz SettingsFuzz LibraryFolderFuzz TextureTextFuzz SceneReaderFuzz; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target/"
  dict=()
  [[ -f fuzz/$target.dict ]] && dict=(-dict="$repo/fuzz/$target.dict")
  echo "fuzz: $target for ${seconds}s"
  if ! (cd "$work" && "$repo/build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=90 "${dict[@]}" \
          -artifact_prefix="$findings/$target-" "$work/$target" > "$work/$target.log" 2>&1); then
    echo "fuzz: $target FAILED; the last lines of its log:"
    tail -n 40 "$work/$target.log"
    failed=1
  fi
done
exit "$failed"
