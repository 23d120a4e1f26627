#!/usr/bin/env bash
# The window as a class sees it on a projector, in a real window under Xvfb with no window
# manager: the title and the plot in one 4:3 place, the status line's text at one size over a
# run and at least 2.5 % of the window's height, the pause and speed buttons worked by the mouse,
# and a double click for full screen and another for the window again.
#
#   tests/console/window/xvfb_window.sh BUILD/src/tervanok OUTPUT_DIR
#
# Needs xvfb, xdotool and imagemagick. Leaves OUTPUT_DIR/window.png and full.png.
set -euo pipefail

source "$(dirname "$0")/xvfb_common.sh"
xvfb_enter 240 "$@"
rm -f log.csv title.png window.png full.png back.png stderr.txt

# Where a colour lies in a picture of the window: the box around its pixels, as WxH+X+Y.
box_of() { convert "$1" -fill black +opaque "$2" -format '%@' info:; }
geometry() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }'; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

"$binary" --ui=window --pace=200 --profile-log=log.csv 2>stderr.txt &
pid=$!
find_window
sleep 1
import -window "$window" title.png
xdotool mousemove --window "$window" 10 10
xdotool type --delay 5 "$keys"

# The title's blue paper and the plot's green walls fill one place: 776 x 582 at 4:3, the same for
# both, so that nothing jumps when the plot comes up.
wait_rows 2
import -window "$window" window.png
title_box=$(box_of title.png '#0000AA')
plot_box=$(box_of window.png '#55FF55')
[[ $title_box == 776x582+92+36 ]] || fail "the title fills $title_box (see $out/title.png)"
[[ $plot_box == "$title_box" ]] || fail "the plot fills $plot_box, the title $title_box"

# The status line's text at one height over the run, however long it grows, and at least 2.5 %
# of the 720 rows (18). Its first glyph's cell: 16 x 24 at 20,658.
status_part=16x40+20+650
heights=()
for batch in 3 8 14; do
  wait_rows $((batch + 1))
  import -window "$window" window.png
  heights+=("$(ink_height window.png $status_part)")
done
for h in "${heights[@]}"; do
  [[ $h == "${heights[0]}" ]] || fail "the status line's text is ${heights[*]} rows high over the run"
done
((heights[0] >= 18)) || fail "the status line's text is ${heights[0]} rows high, under 2.5 %"

# Pause: no trace comes and no key reaches the program; max lets the batches go again.
# The buttons at 960 x 720: pause at 644 to 740, 1x 748 to 796, 10x 804 to 868, max 876 to 940.
click 692 670
sleep 0.5
held_rows=$(rows)
sleep 2
[[ $(rows) == "$held_rows" ]] || fail "batches ran while paused"
kill -0 "$pid" 2>/dev/null || fail "the pause button ended the run"
click 908 670
wait_rows $((held_rows + 2))
click 772 670

# A double click for full screen, with no window manager to ask: the whole display, the text
# larger with it (at least 2.5 % of 1024 rows); another for the window where it was.
before=$(geometry "$window")
xdotool mousemove --window "$window" 400 300 click --repeat 2 --delay 80 1
sleep 1
[[ $(geometry "$window") == 1280x1024 ]] || fail "full screen is $(geometry "$window")"
import -window "$window" full.png
[[ $(identify -format '%wx%h' full.png) == 1280x1024 ]] || fail "the full screen picture is not 1280x1024"
full_box=$(box_of full.png '#55FF55')
[[ $full_box == 1068x801+106+68 ]] || fail "in full screen the plot fills $full_box"
full_height=$(ink_height full.png 24x50+10+911)
((full_height >= 26)) || fail "in full screen the status text is $full_height rows high"
xdotool mousemove --window "$window" 400 300 click --repeat 2 --delay 80 1
sleep 1
[[ $(geometry "$window") == "$before" ]] || fail "a second double click left $(geometry "$window"), not $before"
import -window "$window" back.png
[[ $(box_of back.png '#55FF55') == "$plot_box" ]] || fail "back from full screen the plot moved"

# The stop key, then any key leaves, with the program's status.
xdotool key space
sleep 1.5
xdotool key q
expect_clean_end
echo "xvfb_window: title and plot $plot_box, status text ${heights[0]} rows, full screen $full_height; see $out"
