#!/usr/bin/env bash
# A whole run in a real window under Xvfb: keys typed with xdotool, the window's picture taken
# with ImageMagick's import and checked, pixel for pixel, against the screen the run ends on.
#
#   tests/console/window/xvfb_session.sh BUILD/src/tervanok OUTPUT_DIR
#
# Needs xvfb, xdotool and imagemagick. Leaves OUTPUT_DIR/window.png, the window as it showed the
# end of the run: the plot of 32 batches under the "Overflow" report.
set -euo pipefail

source "$(dirname "$0")/xvfb_common.sh"
xvfb_enter 120 "$@"
rm -f expected.png own.png window.png sampled.png stderr.txt

# The unpaced batches run until their length overflows. The same run without a window gives the
# screen it must end on.
"$binary" --ui=none --keys="$keys" --screenshot=expected.png 2>/dev/null ||
  fail "the run without a window failed"

"$binary" --ui=window --pace=max --hold=no --screenshot=own.png 2>stderr.txt &
pid=$!
find_window
xdotool mousemove --window "$window" 10 10
xdotool type --delay 5 "$keys"

# On a 1280 x 1024 screen the window opens at 960 x 720, the 4:3 shape, where the picture takes
# 776 x 582 at 4:3, 92 columns in and 36 rows down, with the scales and the status line around it.
shown=no
for _ in $(seq 100); do
  import -window "$window" window.png
  size=$(identify -format '%wx%h' window.png)
  [[ "$size" == 960x720 ]] || fail "the window is $size, not 960x720"
  picture_of window.png sampled.png
  if [[ $(differing_pixels sampled.png expected.png) == 0 ]]; then
    shown=yes
    break
  fi
  sleep 0.2
done
[[ $shown == yes ]] || fail "the window never showed the end of the run (see $out/window.png)"
# The scales stand beside and below the picture, and the faces above it, as the run's screenshot
# below stays the program's own.
for part in 90x582+0+36 90x582+870+36 960x24+0+626 960x28+0+4; do
  [[ $(convert window.png -crop "$part" +repage -format '%[fx:maxima.r]' info:) != 0 ]] ||
    fail "nothing around the picture at $part (see $out/window.png)"
done

# The report's key ends the run: status 0, the same screen saved, nothing said. Keys typed in the
# report's first second are thrown away, so that one held from the plot cannot dismiss it.
sleep 1.5
xdotool key space
expect_clean_end
[[ $(differing_pixels own.png expected.png) == 0 ]] || fail "the run's own screenshot differs"
echo "xvfb_session: the window showed the whole run; its picture is $out/window.png"
