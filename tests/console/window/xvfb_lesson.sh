#!/usr/bin/env bash
# A run as a class watches it, in a real window under Xvfb: at the old PC's speed, the status line
# in the border, the picture held after the stop key with its end line, R for the same run again,
# G for it going on past the stop, another key to leave.
#
#   tests/console/window/xvfb_lesson.sh BUILD/src/tervanok OUTPUT_DIR
#
# Needs xvfb, xdotool and imagemagick. Leaves OUTPUT_DIR/held.png, the window as it held the end.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  [[ $# -eq 2 ]] || { echo "usage: $0 TERVANOK OUTPUT_DIR" >&2; exit 2; }
  binary=$(realpath "$1")
  out=$(realpath -m "$2")
  mkdir -p "$out"
  exec timeout 240 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$binary" "$out"
fi
binary=$2
out=$3
cd "$out"
rm -f log.csv expected.png held.png again.png shot.png picture.png band.png stderr.txt past.png \
  going.png going-picture.png

fail() {
  echo "xvfb_lesson: $*" >&2
  exit 1
}
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print $1}'; }
rows() { [[ -f log.csv ]] && echo $(($(wc -l <log.csv) - 1)) || echo 0; }
# The window at 960 x 720: the picture 776 x 582 at 92,36, the status line's band from row 650.
picture_of() { convert "$1" -crop 776x582+92+36 +repage -sample '320x200!' "$2"; }
band_ink() { convert "$1" -crop 960x70+0+650 +repage -format '%[fx:maxima.r]' info:; }
# The height of the status line's first glyph ("b" of "batch", "S" of "Stopped", both as high as a
# capital): the first run of rows with ink in its cell.
ink_height() {
  convert "$1" -crop 16x40+20+650 +repage -colorspace gray -threshold 1% -scale '1x!' -depth 8 \
    txt:- | awk -F'[ ,:]+' 'NR > 1 {
        ink = $0 !~ /#000000/
        if (ink && first < 0) first = $2
        if (ink) last = $2
        if (!ink && first >= 0) exit
      }
      BEGIN { first = -1 }
      END { print first < 0 ? 0 : last - first + 1 }'
}

keys="f9i$(printf '0%.0s' $(seq 100))"
"$binary" --ui=window --profile-log=log.csv 2>stderr.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^tervanok$' | head -1)
[[ -n "$window" ]] || fail "no window named tervanok"
xdotool mousemove --window "$window" 10 10
xdotool type --delay 5 "$keys"

# The entered profile, the first trace, then ten more over several seconds: at the old PC's
# speed the tenth batch ends 342 steps, 8.6 s, in.
for _ in $(seq 600); do [[ $(rows) -ge 2 ]] && break; sleep 0.05; done
[[ $(rows) -ge 2 ]] || fail "no first trace"
start=$(date +%s%N)
for _ in $(seq 1200); do [[ $(rows) -ge 11 ]] && break; sleep 0.05; done
[[ $(rows) -ge 11 ]] || fail "ten traces never came"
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
[[ $(ink_height held.png) == $(ink_height shot.png) ]] ||
  fail "the end line's text is $(ink_height held.png) rows high, the status line's $(ink_height shot.png)"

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
status=0
wait "$pid" || status=$?
[[ $status == 0 ]] || fail "the run ended with status $status"
[[ ! -s stderr.txt ]] || fail "the run wrote to standard error: $(head -c 300 stderr.txt)"
echo "xvfb_lesson: held after batch $stopped_after, run again the same and on to batch $past; see" \
  "$out/held.png"
