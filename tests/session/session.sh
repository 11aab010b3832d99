#!/usr/bin/env bash
# The whole program as a user drives it, with real input events on a private
# X server: start on an empty library, create a texture, give it a marble
# pigment with a three-stop color map, a bumps normal and a shiny finish,
# render, export it as text and as a PNG, quit, start again and find the
# texture as it was.
#
#   tests/session/session.sh <directory holding the built kelvane>
#
# Needs Xvfb, xdotool, ImageMagick (import, compare, identify) and povray; a
# missing Xvfb or xdotool skips the run (exit 77), except under CI.
#
# Coordinates are window-relative and come from the program's own rectangles
# (the main window is put at (100,100), 701x501, on its first start). Where a
# size comes from Qt and the font rather than from our code, the value below
# is the one DejaVu Sans (the font Debian's Qt gets) gives, and it says so.
# Input goes through the X server in order, but the program answers much of it
# with posted messages, so before each step that depends on the previous one
# the script waits for what that step shows on the screen.

set -u -o pipefail

build_dir=${1:?usage: session.sh <directory holding the built kelvane>}
readonly texture=Session_Marble
started=$EPOCHSECONDS

# --- tools -------------------------------------------------------------------

missing=()
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    if [[ -n ${CI:-} ]]; then
        echo "session: FAILED: ${missing[*]} not installed (scripts/deps.sh installs them)" >&2
        exit 1
    fi
    echo "skipped: ${missing[*]} not installed (scripts/deps.sh installs them)"
    exit 77
fi
for tool in import compare identify povray; do
    command -v "$tool" >/dev/null || { echo "session: FAILED: $tool not installed" >&2; exit 1; }
done
for needed in kelvane preview-scenes help; do
    [[ -e $build_dir/$needed ]] || { echo "session: FAILED: no $build_dir/$needed; build first" >&2; exit 1; }
done

# --- scratch space, logs and screenshots ------------------------------------

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-session.XXXXXX") || exit 1
prog=$work/program  # a copy of the program with its files
library_dir=$work/data/kelvane/textures  # the library's default folder
out=$work/exports
shots=$work/screenshots
mkdir -p "$prog" "$out" "$shots" "$work/home" "$work/config" "$work/cache" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build_dir/kelvane" "$prog/"
cp -r "$build_dir/preview-scenes" "$build_dir/help" "$prog/"
scenes=$prog/preview-scenes

xvfb_pid=
app_pid=
shot_count=0

log() { printf 'session: [%3ds] %s\n' $((EPOCHSECONDS - started)) "$*"; }

shot() {
    shot_count=$((shot_count + 1))
    import -window root "$shots/$(printf %02d "$shot_count")-$1.png" 2>/dev/null
}

fail() {
    echo "session: FAILED: $*" >&2
    [[ -n ${DISPLAY:-} ]] && shot failure
    for err in "$work"/run*.err; do
        [[ -s $err ]] && { echo "--- last lines of $err:" >&2; tail -n 15 "$err" >&2; }
    done
    echo "session: screenshots in $shots, logs and files in $work (kept)" >&2
    exit 1
}

cleanup() {
    local status=$?
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        # SIGTERM asks it to quit, as Ctrl+Q does; one that cannot is killed.
        kill "$app_pid" 2>/dev/null
        for _ in {1..50}; do
            kill -0 "$app_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    ((status == 0)) && rm -rf "$work"
}
trap cleanup EXIT

# Microseconds, for timeouts finer than a second.
now_us() { echo "${EPOCHREALTIME/./}"; }

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    wait_until_quiet "$seconds" "$@" || fail "waited ${seconds}s for $what"
}

# wait_until_quiet SECONDS COMMAND...: like wait_until, but only says whether
# COMMAND came true in time.
wait_until_quiet() {
    local seconds=$1
    shift
    local deadline=$(($(now_us) + seconds * 1000000))
    until "$@"; do
        (($(now_us) < deadline)) || return 1
        sleep 0.05
    done
}

# xdotool must never hang the run.
xdo() { timeout 10 xdotool "$@" >/dev/null || fail "xdotool $* did not succeed"; }

# --- the X server --------------------------------------------------------------

exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
display_known() { [[ -s $work/display ]]; }
wait_until 20 "Xvfb to give its display number" display_known
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=xcb  # ctest's environment may ask for offscreen
export LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
log "X server $DISPLAY, files in $work"

# --- windows -------------------------------------------------------------------

# Prints the id of a shown window whose title matches the regular expression
# (case-sensitive, unlike xdotool's own search).
window_id() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id" 2>/dev/null) =~ $1 ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
window_shown() { window_id "$1" >/dev/null; }
window_gone() { ! window_shown "$1"; }

# await_window REGEX WHAT: waits for the window and leaves its id in $found.
await_window() {
    wait_until 30 "$2 to open" window_shown "$1"
    found=$(window_id "$1")
}

# The program's shown windows, menus included, are exactly $1.
shown_count_is() { [[ $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l) == "$1" ]]; }

# Pop-up menus are the program's override-redirect windows other than
# tooltips (Qt names them after the program, so a title does not tell them
# apart); a submenu is a menu of its own. Prints the ids of those shown.
menu_ids() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _TOOLTIP || echo "$id"
    done
}
no_menu_open() { [[ -z $(menu_ids) ]]; }
menus_open() { [[ $(menu_ids | wc -l) == "$1" ]]; }

# Keys sent before a menu is shown go to the window below it.
await_menu() { wait_until 15 "$1 to open" menus_open 1; }

# --- what the screen shows -----------------------------------------------------

# A region is WIDTHxHEIGHT+X+Y in window coordinates.
snap() { import -window "$1" -crop "$2" +repage "$work/snap-$3.png" 2>/dev/null; }

# The region differs from its snapshot and no menu is open over it.
region_changed() {
    local window=$1 region=$2 name=$3 differing
    no_menu_open || return 1
    snap "$window" "$region" now || return 1
    differing=$(compare -metric AE "$work/snap-$name.png" "$work/snap-now.png" null: 2>&1)
    [[ $differing =~ ^[0-9]+$ ]] && ((differing > 0))
}

# after_change WINDOW REGION WHAT COMMAND...: runs COMMAND, then waits until
# the region shows something else.
after_change() {
    local window=$1 region=$2 what=$3
    shift 3
    snap "$window" "$region" before || fail "no screenshot of $region"
    "$@"
    wait_until 15 "$what" region_changed "$window" "$region" before
}

# The pixel's colour as ImageMagick names it, e.g. srgb(216,216,216).
pixel() { import -window "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | sed -n '2s/.* //p'; }

# --- input -----------------------------------------------------------------------

click() { xdo mousemove --window "$1" "$2" "$3" click 1; }

# Focuses a window for keyboard shortcuts: Qt takes them only in the active window.
focus() { xdo windowfocus --sync "$1"; }

# edit_number WINDOW X Y VALUE WATCHED WHAT: types VALUE into the number field
# at (X, Y) and leaves it with Tab (Enter would also press a window's default
# button); then waits until the WATCHED region shows that the value arrived.
edit_number() {
    local window=$1 x=$2 y=$3 value=$4 watched=$5 what=$6
    click "$window" "$x" "$y"
    xdo key ctrl+a
    xdo type --delay 15 "$value"
    after_change "$window" "$watched" "$what" xdo key Tab
}

# Drags a slider's thumb along its row.
drag() { xdo mousemove --window "$1" "$2" "$3" mousedown 1 mousemove --window "$1" $(($2 + 30)) "$3" mousemove --window "$1" "$4" "$3" mouseup 1; }

# Opens the pop-up menu at (X, Y) and chooses its Nth item with the keyboard.
choose_from_menu() {
    click "$1" "$2" "$3"
    await_menu "the pop-up menu"
    local i
    for ((i = 0; i < $4; i++)); do xdo key Down; done
    xdo key Return
}

# --- the program -----------------------------------------------------------------

start_program() {
    "$prog/kelvane" --debug-log "$work/$1.log" >"$work/$1.out" 2>"$work/$1.err" &
    log_file=$work/$1.log
    app_pid=$!
    await_window '^Kelvane( : .*)?$' "the main window"
    main=$found
    # A first start takes most of the screen; the script's coordinates are
    # those of a 701x501 window at (100,100), which the second start keeps.
    if ! at_script_geometry; then
        xdotool windowsize "$main" 701 501 windowmove "$main" 100 100
        wait_until 10 "the main window at 100,100 with 701x501" at_script_geometry
    fi
}

at_script_geometry() {
    [[ $(xdotool getwindowgeometry "$main" | tr -s ' \n' ' ') == *"Position: 100,100 "*"Geometry: 701x501 "* ]]
}

program_ended() { [[ ! -e /proc/$app_pid ]] || [[ $(cut -d ' ' -f 3 "/proc/$app_pid/stat" 2>/dev/null) == Z ]]; }

quit_program() {
    focus "$main"
    xdo key ctrl+q
    wait_until 30 "the program to quit" program_ended
    wait "$app_pid"
    local status=$?
    app_pid=
    ((status == 0)) || fail "the program ended with status $status"
}

# The main window, bounds (0, 0, 700, 500). The menu bar is 19 pixels high in
# our font, so the views below it start at y0 = 19.
readonly y0=19
readonly tree_empty_x=90 tree_empty_y=300  # in the tree list, below every row
# Section area: (181, y0) to (478, 500); the editors fill it.
readonly section="297x481+181+$y0"
# The kind menu field sits in the top border of the editor's box, 10 pixels
# in: box at (6, 37) in the editor, so the field's left top is (197, 56).
readonly kind_menu_x=212 kind_menu_y=65
# Pattern panels in that box start below the menu field (21 high in our font)
# + 6: at (193, 83), 273 wide. Slider rows are 22 high in our font, their
# number field is at the right end (62 wide in our font), the slider between
# the label (65 wide) and the field.
readonly panel_top=83 panel_field_x=456
# The color-mapped view's strip: (6, 6) to (267, 26) in the panel. Its left
# part is watched: the color map editor opens over the rest.
readonly strip_x=300 strip_y=99 strip_region="95x20+199+89"
readonly turbulence_y=$((panel_top + 31 + 11)) turbulence_slider="136x20+262+$((panel_top + 31))"
readonly value_y=$((panel_top + 11)) value_slider="130x20+267+$panel_top"  # normal pattern view's first row
# Finish editor: ten rows from (6, 37), 22 high each; number fields end at 472.
finish_row_top() { echo $((y0 + 37 + 22 * $1)); }
readonly finish_field_x=462
finish_slider() { echo "148x20+256+$(($(finish_row_top "$1") + 1))"; }
# Preview: (480, y0) to (700, y0 + 210). "Rendering..." covers its top band;
# the image sits in the middle.
readonly band_x=490 band_y=$((y0 + 10)) image_x=590 image_y=$((y0 + 105))
readonly panel_grey='srgb(216,216,216)'
# Inside the 96x96 image, centred in the preview.
readonly preview_image="80x80+550+$((y0 + 65))"

# Color map editor, bounds (0, 0, 365, 343) in our font. Its strip spans
# (6, 38) to (359, 62), the stop markers under it; one cell per stop, i = 0...,
# at (8 + 13 i, 78), 11 by 17; the color rows of the selected stop from y =
# 198, 22 high, number fields from x = 298, sliders from x = 63 to 293; the
# position field above them.
cell_x() { echo $((13 + 13 * $1)); }
readonly cell_y=86
cell_region() { echo "11x17+$((8 + 13 * $1))+78"; }
readonly strip_middle_x=174 strip_middle_y=50  # position 0.476
readonly red_y=209 green_y=231 blue_y=253 color_field_x=328
readonly position_field="60x22+298+143"
readonly thumb_at_zero_x=70 slider_end_x=290
readonly cmap_ok_x=233 cmap_ok_y=326

# Export window, bounds (0, 0, 300, 200): path field (6, 37, 254, 57) with a
# 30-pixel label, width and height fields (18, 89, 138, 109) and (18, 115,
# 138, 135) with 70-pixel labels, "Export" button (7, 165, 147, 190).
readonly path_x=140 path_y=47 width_x=113 width_y=99 height_x=113 height_y=125 export_x=77 export_y=222

# The File menu's title is the bar's first, the Edit menu's the second
# (its middle at x = 52 in our font). The File menu is worked by the mouse: a
# menu grabs the keyboard only some time after it is shown, while a click on
# a shown menu always reaches it. Its fifth row, "Export", lies at y = 78;
# the submenu's rows ("Current texture as text...", "Current texture as
# image...") are 22 pixels apart from y = 10.
readonly file_menu_x=20 file_menu_y=9 edit_menu_x=52
readonly menu_item_x=40 export_item_y=78 submenu_first_y=10 submenu_row=22
open_export_item() {
    # A busy program can miss a click, or take it before the menu it opened
    # has settled where it is shown, and close the menu: then it starts over
    # from the menu bar.
    local tries file_menu submenu
    for tries in 1 2 3 4; do
        if no_menu_open; then
            click "$main" "$file_menu_x" "$file_menu_y"
            wait_until_quiet 5 menus_open 1 || continue
        fi
        file_menu=$(menu_ids | head -n 1)
        click "$file_menu" "$menu_item_x" "$export_item_y"
        wait_until_quiet 5 menus_open 2 && break
    done
    menus_open 2 || fail "the Export submenu did not open"
    submenu=$(menu_ids | grep -vx "$file_menu")
    # A submenu can be shown and then moved beside its item: click it where
    # it has come to rest.
    local was now
    was=$(xdotool getwindowgeometry "$submenu" 2>/dev/null)
    for tries in 1 2 3 4 5 6 7 8 9 10; do
        sleep 0.1
        now=$(xdotool getwindowgeometry "$submenu" 2>/dev/null)
        [[ $now == "$was" ]] && break
        was=$now
    done
    click "$submenu" "$menu_item_x" $((submenu_first_y + ($1 - 1) * submenu_row))
}

# Tree: a click below the rows gives the list the keyboard and keeps its
# selection; Up and Down move the selection, Right opens a row, Enter invokes it.
tree_keys() {
    click "$main" "$tree_empty_x" "$tree_empty_y"
    xdo key "$@"
}

# The program's trace log says each preview image it shows.
previews_shown() { grep -c '^preview: image shown' "$log_file" 2>/dev/null || true; }
more_previews_than() { (($(previews_shown) > $1)); }
preview_shown() {
    [[ $(pixel "$main" "$band_x" "$band_y") == "$panel_grey" && $(pixel "$main" "$image_x" "$image_y") != "$panel_grey" ]]
}
# render WHAT: Ctrl+R, then waits for the new image in the preview and keeps
# a picture of it as preview-WHAT.png.
render() {
    local before
    before=$(previews_shown)
    focus "$main"
    xdo key ctrl+r
    wait_until 60 "POV-Ray to render the preview ($1)" more_previews_than "$before"
    wait_until 20 "the preview to show the image ($1)" preview_shown
    shown_count_is 1 || fail "a window opened on rendering ($1): an error alert?"
    snap "$main" "$preview_image" "preview-$1"
}

# --- first run: build the texture ------------------------------------------------

[[ ! -e $library_dir ]] || fail "the library is not empty before the first start"
log "first start on an empty library"
start_program run1
shot first-start

log "new texture $texture (Ctrl+N)"
click "$main" "$tree_empty_x" "$tree_empty_y"
focus "$main"
xdo key ctrl+n
await_window '^New texture\.\.\.$' "the new-texture dialog"
dialog=$found
focus "$dialog"
xdo type --delay 15 "$texture"
xdo key Return
wait_until 15 "the new-texture dialog to close" window_gone '^New texture\.\.\.$'
wait_until 15 "the main window to show the new texture in its title" window_shown "^Kelvane : $texture\$"
shot texture-created

log "pigment: marble"
# The new texture's row is selected and open; the next row down is "Pigment".
after_change "$main" "$section" "the pigment editor" tree_keys Down
# "Marble" is the 23rd item: Color, Image map, (separator), Agate, Angle of
# incidence, Average, Boxed, Bozo, Brick, Bumps, Cells, Checker, Crackle,
# Cubic, Cylindrical, Dents, Gradient, Granite, Hexagon, Julia, Leopard,
# Magnet, Mandel, Marble.
after_change "$main" "$section" "the marble panel" choose_from_menu "$main" "$kind_menu_x" "$kind_menu_y" 23
shot marble-panel

log "color map: three stops"
click "$main" "$strip_x" "$strip_y"
await_window '^Color maps editor' "the color map editor"
cmap=$found
shot color-map-editor
# Each edit in the editor is a step on the texture: the pigment's strip
# follows while the editor is open.
snap "$main" "$strip_region" strip-before || fail "no screenshot of the strip"
# A new marble's map runs from black to white: the editor shows a cell for
# each, the black one selected. Dragging red, green and blue to their ends
# makes it white.
after_change "$cmap" "$(cell_region 0)" "cell 0 to turn red" drag "$cmap" "$thumb_at_zero_x" "$red_y" "$slider_end_x"
after_change "$cmap" "$(cell_region 0)" "cell 0 to turn yellow" drag "$cmap" "$thumb_at_zero_x" "$green_y" "$slider_end_x"
after_change "$cmap" "$(cell_region 0)" "cell 0 to turn white" drag "$cmap" "$thumb_at_zero_x" "$blue_y" "$slider_end_x"
# A press on the strip between the markers adds a stop there, which becomes
# cell 1 and the selected one; the white end is cell 2 then.
after_change "$cmap" "$position_field" "the editor to show the new stop" click "$cmap" "$strip_middle_x" "$strip_middle_y"
edit_number "$cmap" "$color_field_x" "$red_y" 0.8 "$(cell_region 1)" "cell 1 to take red 0.8"
edit_number "$cmap" "$color_field_x" "$green_y" 0.3 "$(cell_region 1)" "cell 1 to take green 0.3"
edit_number "$cmap" "$color_field_x" "$blue_y" 0.1 "$(cell_region 1)" "cell 1 to take blue 0.1"
after_change "$cmap" "$position_field" "the editor to show cell 2" click "$cmap" "$(cell_x 2)" "$cell_y"
edit_number "$cmap" "$color_field_x" "$red_y" 0.2 "$(cell_region 2)" "cell 2 to take red 0.2"
edit_number "$cmap" "$color_field_x" "$green_y" 0.1 "$(cell_region 2)" "cell 2 to take green 0.1"
edit_number "$cmap" "$color_field_x" "$blue_y" 0.05 "$(cell_region 2)" "cell 2 to take blue 0.05"
shot color-map-edited
click "$cmap" "$cmap_ok_x" "$cmap_ok_y"
wait_until 15 "the color map editor to close" window_gone '^Color maps editor'
wait_until 15 "the pigment's strip to show the new map" region_changed "$main" "$strip_region" strip-before
edit_number "$main" "$panel_field_x" "$turbulence_y" 0.6 "$turbulence_slider" "turbulence 0.6 to move its slider"
shot pigment-done

log "normal: bumps"
after_change "$main" "$section" "the normal editor" tree_keys Down
# "Bumps" is the 9th item: None, Bump map, Agate, Angle of incidence,
# Average, Boxed, Bozo, Brick, Bumps.
after_change "$main" "$section" "the bumps panel" choose_from_menu "$main" "$kind_menu_x" "$kind_menu_y" 9
edit_number "$main" "$panel_field_x" "$value_y" 0.4 "$value_slider" "bumps value 0.4 to move its slider"
shot normal-done

log "finish: phong, phong size, reflection"
after_change "$main" "$section" "the finish editor" tree_keys Down
# Rows: Ambient, Diffuse, Brilliance, Phong (3), Phong size (4), Specular,
# Roughness, Metallic, Reflection (8), Crand.
edit_number "$main" "$finish_field_x" $(($(finish_row_top 3) + 10)) 0.9 "$(finish_slider 3)" "phong 0.9 to move its slider"
edit_number "$main" "$finish_field_x" $(($(finish_row_top 4) + 10)) 60 "$(finish_slider 4)" "phong size 60 to move its slider"
edit_number "$main" "$finish_field_x" $(($(finish_row_top 8) + 10)) 0.15 "$(finish_slider 8)" "reflection 0.15 to move its slider"
shot finish-done

log "render (Ctrl+R)"
render first
shot rendered

log "export as text"
open_export_item 1
await_window '^Export to\.\.\.$' "the text export's save panel"
focus "$found"
xdo type --delay 10 "$out/$texture.inc"
xdo key Return
wait_until 15 "the save panel to close" window_gone '^Export to\.\.\.$'
text_written() { grep -q '^#declare' "$out/$texture.inc" 2>/dev/null; }
wait_until 15 "the exported text file" text_written

log "export as PNG, 160x120"
open_export_item 2
await_window '^Export\.\.\.$' "the export window"
export_win=$found
# Keys go to the active window: typed before the export window has the
# keyboard, the first characters of the path land in the main window.
focus "$export_win"
click "$export_win" "$path_x" "$path_y"
sleep 0.3  # the field takes the keyboard when the click has been handled
xdo key ctrl+a  # the field starts with a path named after the texture
xdo type --delay 10 "$out/$texture.png"
click "$export_win" "$width_x" "$width_y"
xdo type 160
click "$export_win" "$height_x" "$height_y"
xdo type 120
shot export-window
click "$export_win" "$export_x" "$export_y"
wait_until 15 "the export window to close" window_gone '^Export\.\.\.$'
image_written() { identify "$out/$texture.png" >/dev/null 2>&1; }
wait_until 60 "POV-Ray to write the exported image" image_written
shot exported

log "quit (Ctrl+Q)"
quit_program
shot quit

# --- what the first run left ------------------------------------------------------

text=$out/$texture.inc
expect_line() { grep -qE "$1" "$text" || fail "the exported text has no line matching '$1'"; }
expect_line "^#declare $texture =\$"
expect_line '^[[:space:]]*marble$'
expect_line '^[[:space:]]*turbulence 0\.600$'
expect_line '^[[:space:]]*color_map \{$'
expect_line '^[[:space:]]*\[ 0\.000 color rgb <1\.000, 1\.000, 1\.000>\]$'
expect_line '^[[:space:]]*\[ 0\.47[0-9]* color rgb <0\.800, 0\.300, 0\.100>\]$'
expect_line '^[[:space:]]*\[ 1\.000 color rgb <0\.200, 0\.100, 0\.050>\]$'
stops=$(grep -cE '^[[:space:]]*\[ [0-9.]+ color' "$text")
((stops == 3)) || fail "the exported color map has $stops entries, not 3"
expect_line '^[[:space:]]*normal \{$'
expect_line '^[[:space:]]*bumps 0\.400$'
expect_line '^[[:space:]]*phong 0\.900$'
expect_line '^[[:space:]]*phong_size 60\.[0-9]+$'
expect_line '^[[:space:]]*reflection 0\.150$'

size=$(identify -format '%m %wx%h' "$out/$texture.png") || fail "identify cannot read the exported image"
[[ $size == "PNG 160x120" ]] || fail "the exported image is $size, not a PNG of 160x120"

library=$(cd "$library_dir" 2>/dev/null && printf '%s ' *.kvn)
[[ $library == "$texture.kvn " ]] || fail "the library after quitting holds '$library', not $texture.kvn"
grep -q "^#declare $texture =\$" "$library_dir/library.inc" ||
    fail "the library's include file does not declare $texture"

# --- second run: the texture is as it was ------------------------------------------

log "second start"
start_program run2
# Loading selects the last texture, which the title shows.
wait_until 15 "the main window to show $texture in its title" window_shown "^Kelvane : $texture\$"
shot second-start

log "select the texture with the keyboard, open it, show its pigment, render"
after_change "$main" "$section" "the pigment editor after the restart" tree_keys Up Down Return Right Down
shot pigment-after-restart
render second
shot rendered-again
# The scene's jittered area light leaves some noise between two renders of
# one texture (an RMSE near 0.005); another texture differs far more.
rmse=$(compare -metric RMSE "$work/snap-preview-first.png" "$work/snap-preview-second.png" null: 2>&1 | sed -n 's/.*(\(.*\))$/\1/p')
awk -v e="$rmse" 'BEGIN { exit !(e != "" && e + 0 < 0.02) }' ||
    fail "the preview after the restart differs from the first one (RMSE '$rmse')"

log "quit again"
quit_program

# --- third run: undo and redo by the keyboard, and work that outlives a kill ----

log "third start: new texture, undo and redo it by the keyboard"
start_program run3
wait_until 15 "the main window to show $texture in its title" window_shown "^Kelvane : $texture\$"
readonly scratch=Undo_Me
click "$main" "$tree_empty_x" "$tree_empty_y"
focus "$main"
xdo key ctrl+n
await_window '^New texture\.\.\.$' "the new-texture dialog"
focus "$found"
xdo type --delay 15 "$scratch"
xdo key Return
wait_until 15 "the title to show the new texture $scratch" window_shown "^Kelvane : $scratch\$"
focus "$main"
xdo key ctrl+z
wait_until 15 "Ctrl+Z to take the new texture away (title Kelvane)" window_shown '^Kelvane$'
# The Edit menu names the step that Redo would bring back.
click "$main" "$edit_menu_x" "$file_menu_y"
await_menu "the Edit menu"
shot edit-menu-after-undo
xdo key Escape
wait_until 15 "the Edit menu to close" no_menu_open
focus "$main"
xdo key ctrl+shift+z
wait_until 15 "Ctrl+Shift+Z to bring $scratch back" window_shown "^Kelvane : $scratch\$"
xdo key ctrl+z
wait_until 15 "Ctrl+Z to take $scratch away again" window_shown '^Kelvane$'
xdo key ctrl+y
wait_until 15 "Ctrl+Y to bring $scratch back again" window_shown "^Kelvane : $scratch\$"
shot redone

log "the new texture is saved once the edits settle; then the program is killed"
saved() { [[ -f $library_dir/$scratch.kvn ]]; }
wait_until 15 "$scratch.kvn to be saved without quitting" saved
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
start_program run4
wait_until 15 "the library after the kill to hold $scratch" window_shown "^Kelvane : ($texture|$scratch)\$"
library=$(cd "$library_dir" && printf '%s ' *.kvn)
[[ $library == "$texture.kvn $scratch.kvn " ]] || fail "the library after the kill holds '$library'"

log "import POV-Ray's textures.inc (Ctrl+I)"
focus "$main"
xdo key ctrl+i
await_window '^Import POV-Ray files$' "the import panel"
focus "$found"
xdo type --delay 10 "/usr/share/povray-3.7/include/textures.inc"
xdo key Return
await_window '^Import$' "the import report"
shot import-report
# The first texture of the file is current, and all of them are saved, in
# the group named after the file.
wait_until 15 "the title to show the imported Jade" window_shown '^Kelvane : Jade$'
shot imported
imported() { [[ -f $library_dir/textures/Jade.kvn && -f $library_dir/textures/Starfield.kvn ]]; }
wait_until 15 "the imported textures to be saved" imported

log "find a texture: Ctrl+F and a few letters, Down; Escape, then type-ahead in the tree"
focus "$main"
xdo key ctrl+f
xdo type --delay 15 starf
xdo key Down
wait_until 15 "the search to make Starfield current" window_shown '^Kelvane : Starfield$'
shot found
xdo key ctrl+f
xdo key Escape
xdo type --delay 15 jade
wait_until 15 "type-ahead in the whole tree to make Jade current" window_shown '^Kelvane : Jade$'
quit_program

log "passed in $((EPOCHSECONDS - started)) s"
