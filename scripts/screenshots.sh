#!/usr/bin/env bash
# Builds Kelvane, starts it on a virtual display in a program directory of its
# own, makes a small library through the program's own dialogs, renders a
# preview, and takes screenshots of the main window at its default and at its
# minimum size, of the export window with its progress bar, of the dialogs,
# the delete alert and the About window:
#
#     scripts/screenshots.sh <folder for the pictures>
#
# The pictures are for looking at; they are not kept in the repository.
# KELVANE_BUILD_DIR names another build folder than build/.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  # Runs on the virtual display: $2 is the picture folder, $3 the program's.
  out=$2
  program=$3
  export XDG_CONFIG_HOME=$program/settings XDG_DATA_HOME=$program/data XDG_CACHE_HOME=$program/cache

  "$program/kelvane" >"$program/kelvane.log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT

  main=$(xdotool search --sync --name '^Kelvane' | head -n 1)
  shoot() { sleep 1; import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }
  dialog() { xdotool search --sync --name "$1" | head -n 1; }
  # Menu titles lie in a row at the top of the window; an item is reached
  # with the arrow keys.
  menu() {
    xdotool mousemove --window "$main" "$1" 8 click 1
    sleep 0.5
    xdotool key --repeat "$2" Down key Return
  }
  xdotool windowfocus --sync "$main"

  for name in Gold Marble_1 Wood; do
    xdotool key ctrl+n
    new=$(dialog '^New texture...$')
    xdotool windowfocus --sync "$new"
    [ "$name" = Gold ] && shoot "$new" new-texture-dialog
    xdotool type --delay 20 "$name"
    xdotool key Return
    sleep 0.5
    xdotool windowfocus --sync "$main"
  done

  # A preview takes about a second: the band shows at once.
  xdotool key ctrl+r
  sleep 0.2
  import -window "$main" "$out/main-window-rendering.png"
  echo "$out/main-window-rendering.png"
  sleep 4
  shoot "$main" main-window-default-size

  # Gold's rows, open at the top of the tree: "Finish", then "Scale".
  xdotool mousemove --window "$main" 88 97 click 1
  shoot "$main" finish-editor
  xdotool mousemove --window "$main" 88 129 click 1
  shoot "$main" scale-editor

  xdotool windowsize --sync "$main" 667 361
  shoot "$main" main-window-minimum-size
  xdotool mousemove --window "$main" 88 97 click 1
  shoot "$main" finish-editor-minimum-size
  xdotool windowsize --sync "$main" 701 501

  # File > Export > "Current texture as image...": a refused size, then a
  # large export with its progress bar, cancelled.
  xdotool mousemove --window "$main" 20 9 click 1
  sleep 0.5
  xdotool key Down Down Right Down Return
  export=$(dialog '^Export\.\.\.$')
  xdotool windowfocus --sync "$export"
  xdotool mousemove --window "$export" 140 47 click 1
  xdotool type --delay 5 "$program/large.png"
  xdotool mousemove --window "$export" 113 99 click 1
  xdotool type "4000x"
  xdotool mousemove --window "$export" 113 125 click 1
  xdotool type "3000"
  xdotool mousemove --window "$export" 77 222 click 1
  shoot "$export" export-window-refused-size
  xdotool mousemove --window "$export" 113 99 click 1
  xdotool key End BackSpace
  xdotool mousemove --window "$export" 77 222 click 1
  shoot "$export" export-window-progress
  xdotool mousemove --window "$export" 230 222 click 1
  shoot "$export" export-window-cancelled
  xdotool mousemove --window "$export" 230 222 click 1
  sleep 0.5

  menu 57 1  # Edit > Rename...
  rename=$(dialog '^Rename texture')
  shoot "$rename" rename-dialog
  xdotool windowfocus --sync "$rename"
  xdotool type --delay 20 "Copper"
  xdotool key Return
  sleep 0.5

  menu 57 2  # Edit > Delete
  sleep 1
  import -window root "$out/delete-alert.png"
  echo "$out/delete-alert.png"
  xdotool key Escape
  sleep 0.5

  menu 20 3  # File > About...
  about=$(dialog '^About...$')
  shoot "$about" about-window
  xdotool windowfocus --sync "$about"
  xdotool key Return
  sleep 0.5
  shoot "$main" main-window-after-rename
  exit 0
fi

out=${1:?usage: scripts/screenshots.sh <folder for the pictures>}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$(dirname "$0")/.."
source scripts/deps.sh

build=${KELVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target kelvane

program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
cp "$build/kelvane" "$program/"
cp -r "$build/preview-scenes" "$build/help" "$program/"
mkdir -p "$program/settings"

xvfb-run -a -s "-screen 0 1280x900x24" "$0" --inside "$out" "$program"
