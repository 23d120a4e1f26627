# What every run in a real window under Xvfb shares, sourced by the xvfb_*.sh scripts: their way
# into a private X server, the run they type, the window found by its name and the end they expect.
# Needs xvfb, xdotool and imagemagick.
# shellcheck shell=bash
# shellcheck disable=SC2034 # binary, out and keys are the scripts' own to use.

xvfb_name=$(basename "$0" .sh)

fail() {
  echo "$xvfb_name: $*" >&2
  exit 1
}

# xvfb_enter SECONDS "$@": outside, checks the two arguments (the program and the output folder)
# and runs the calling script again inside xvfb-run on a 1280 x 1024 screen, stopped after SECONDS;
# inside, sets binary and out and goes to out.
xvfb_enter() {
  local limit=$1
  shift
  if [[ "${1:-}" != --inside ]]; then
    [[ $# -eq 2 ]] || {
      echo "usage: $0 TERVANOK OUTPUT_DIR" >&2
      exit 2
    }
    local program folder
    program=$(realpath "$1")
    folder=$(realpath -m "$2")
    mkdir -p "$folder"
    exec timeout "$limit" xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$program" "$folder"
  fi
  binary=$2
  out=$3
  cd "$out" || exit
}

# The left face at 900, the right one insulated, every node at 0.
keys="f9i$(printf '0%.0s' $(seq 100))"

# Sets window to the run's window once it is up. No window manager here: the keys go to the window
# under the pointer, so the pointer's place is the caller's to choose.
find_window() {
  window=$(timeout 20 xdotool search --sync --name '^tervanok$' | head -1)
  [[ -n "$window" ]] || fail "no window named tervanok"
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print $1}'; }

# The window at 960 x 720 puts the picture at 776 x 582, 92 columns in and 36 rows down: that part
# taken back to the program's own 320 x 200.
picture_of() { convert "$1" -crop 776x582+92+36 +repage -sample '320x200!' "$2"; }

# The batches the profile log (log.csv) holds so far, and a wait for the first N of them.
rows() { [[ -f log.csv ]] && echo $(($(wc -l <log.csv) - 1)) || echo 0; }
wait_rows() {
  for _ in $(seq 1200); do
    [[ $(rows) -ge $1 ]] && return 0
    sleep 0.05
  done
  fail "batch $(($1 - 1)) never came"
}

# The height of the first run of rows with ink (anything but the black border) in a part of a
# picture of the window: the status line's first glyph ("b" of "batch", "S" of "Stopped", both as
# high as a capital).
ink_height() {
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 1% -scale '1x!' -depth 8 txt:- |
    awk -F'[ ,:]+' 'NR > 1 {
        ink = $0 !~ /#000000/
        if (ink && first < 0) first = $2
        if (ink) last = $2
        if (!ink && first >= 0) exit
      }
      BEGIN { first = -1 }
      END { print first < 0 ? 0 : last - first + 1 }'
}

# The run (started in the background as pid, its standard error in stderr.txt) ends with status 0
# and says nothing.
expect_clean_end() {
  local status=0
  # shellcheck disable=SC2154 # pid is the caller's.
  wait "$pid" || status=$?
  [[ $status == 0 ]] || fail "the run ended with status $status"
  [[ ! -s stderr.txt ]] || fail "the run wrote to standard error: $(head -c 300 stderr.txt)"
}
