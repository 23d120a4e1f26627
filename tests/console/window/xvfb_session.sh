#!/usr/bin/env bash
# A whole run in a real window under Xvfb: keys typed with xdotool, the window's picture taken
# with ImageMagick's import and checked, pixel for pixel, against the screen the run ends on.
#
#   tests/console/window/xvfb_session.sh BUILD/src/tervanok OUTPUT_DIR
#
# Needs xvfb, xdotool and imagemagick. Leaves OUTPUT_DIR/window.png, the window as it showed the
# end of the run: the plot of 32 batches under the "Overflow" report.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  [[ $# -eq 2 ]] || { echo "usage: $0 TERVANOK OUTPUT_DIR" >&2; exit 2; }
  binary=$(realpath "$1")
  out=$(realpath -m "$2")
  mkdir -p "$out"
  exec timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$binary" "$out"
fi
binary=$2
out=$3
cd "$out"
rm -f expected.png own.png window.png sampled.png stderr.txt

fail() {
  echo "xvfb_session: $*" >&2
  exit 1
}
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print $1}'; }

# The left face at 900, the right one insulated, every node at 0; the unpaced batches run until
# their length overflows.
keys="f9i$(printf '0%.0s' $(seq 100))"
# The same run without a window gives the screen it must end on.
"$binary" --ui=none --keys="$keys" --screenshot=expected.png 2>/dev/null ||
  fail "the run without a window failed"

"$binary" --ui=window --pace=max --hold=no --screenshot=own.png 2>stderr.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^tervanok$' | head -1)
[[ -n "$window" ]] || fail "no window named tervanok"
# No window manager here: the keys go to the window under the pointer.
xdotool mousemove --window "$window" 10 10
xdotool type --delay 5 "$keys"

# On a 1280 x 1024 screen the window opens at 960 x 720, the 4:3 shape, where the picture takes
# 776 x 582 at 4:3, 92 columns in and 36 rows down, with the scales and the status line around it.
shown=no
for _ in $(seq 100); do
  import -window "$window" window.png
  size=$(identify -format '%wx%h' window.png)
  [[ "$size" == 960x720 ]] || fail "the window is $size, not 960x720"
  convert window.png -crop 776x582+92+36 +repage -sample '320x200!' sampled.png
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
status=0
wait "$pid" || status=$?
[[ $status == 0 ]] || fail "the run ended with status $status"
[[ $(differing_pixels own.png expected.png) == 0 ]] || fail "the run's own screenshot differs"
[[ ! -s stderr.txt ]] || fail "the run wrote to standard error: $(head -c 300 stderr.txt)"
echo "xvfb_session: the window showed the whole run; its picture is $out/window.png"
