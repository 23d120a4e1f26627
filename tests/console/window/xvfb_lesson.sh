#!/usr/bin/env bash
# A run as a class watches it, in a real window under Xvfb: at the old PC's speed, the status line
# in the border, the picture held after the stop key with its end line, R for the same run again,
# G for it going on past the stop, another key to leave.
#
#   tests/console/window/xvfb_lesson.sh BUILD/src/tervanok OUTPUT_DIR
#
# Needs xvfb, xdotool and imagemagick. Leaves OUTPUT_DIR/held.png, the window as it held the end.
set -euo pipefail

source "$(dirname "$0")/xvfb_common.sh"
xvfb_enter 240 "$@"
rm -f log.csv expected.png held.png again.png shot.png picture.png band.png stderr.txt past.png \
  going.png going-picture.png

# The window at 960 x 720: the status line's band from row 650, its first glyph's cell in it.
band_ink() { convert "$1" -crop 960x70+0+650 +repage -format '%[fx:maxima.r]' info:; }
status_part=16x40+20+650

"$binary" --ui=window --profile-log=log.csv 2>stderr.txt &
pid=$!
find_window
xdotool mousemove --window "$window" 10 10
xdotool type --delay 5 "$keys"

# The entered profile, the first trace, then ten more over several seconds: at the old PC's
# speed the tenth batch ends 342 steps, 8.6 s, in.
wait_rows 2
start=$(date +%s%N)
wait_rows 11
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
((elapsed_ms >= 5000)) || fail "ten traces came in $elapsed_ms ms, faster than the old PC"
import -window "$window" shot.png
[[ $(band_ink shot.png) != 0 ]] || fail "no status line in the border (see $out/shot.png)"

# The stop key: the picture stays, the end line below it.
xdotool key space
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the window went at the stop key"
import -window "$window" held.png
[[ $(identify -format '%wx%h' held.png) == 960x720 ]] || fail "the window is not 960x720"
stopped_after=$(($(rows) - 1))
"$binary" --ui=none --keys="$keys" --stop-after="$stopped_after" --screenshot=expected.png 2>/dev/null
picture_of held.png picture.png
[[ $(differing_pixels picture.png expected.png) == 0 ]] ||
  fail "the held picture is not batch $stopped_after's (see $out/held.png)"
[[ $(band_ink held.png) != 0 ]] || fail "no end line below the held picture"
held_height=$(ink_height held.png $status_part)
shot_height=$(ink_height shot.png $status_part)
[[ $held_height == "$shot_height" ]] ||
  fail "the end line's text is $held_height rows high, the status line's $shot_height"

# R: the same keys again, the stop key at its own poll: the same window, pixel for pixel, once the
# run again has come to the same end.
xdotool type r
same=no
for _ in $(seq 300); do
  sleep 0.2
  import -window "$window" again.png
  if [[ $(differing_pixels again.png held.png) == 0 ]]; then
    same=yes
    break
  fi
done
[[ $same == yes ]] || fail "the run again did not end as the first (see $out/again.png)"
sleep 1

# G: the same run going on past the stop: two batches later its picture is the one an unstopped
# run shows then. Stopped again by a key, the picture is held once more.
past=$((stopped_after + 2))
"$binary" --ui=none --keys="$keys" --stop-after="$past" --screenshot=past.png 2>/dev/null
xdotool type g
went_on=no
for _ in $(seq 300); do
  sleep 0.2
  import -window "$window" going.png
  picture_of going.png going-picture.png
  if [[ $(differing_pixels going-picture.png past.png) == 0 ]]; then
    went_on=yes
    break
  fi
done
[[ $went_on == yes ]] || fail "G did not go on to batch $past (see $out/going.png)"
xdotool key space
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the window went at the second stop"

# Any other key leaves, with the program's status.
xdotool key q
expect_clean_end
echo "xvfb_lesson: held after batch $stopped_after, run again the same and on to batch $past; see" \
  "$out/held.png"
