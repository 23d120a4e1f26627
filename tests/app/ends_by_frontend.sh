#!/usr/bin/env bash
# Every way a run can end, on every native front end, while the batches go and while the last
# picture is held: its own end, a key, TERM, HUP, INT, USR1, two different signals, the display
# lost; and a third signal, which ends the run at once. After each, the status is the first
# cause's and every output asked for is whole (after an end at the held picture, each is the very
# file of the run that was held), and the terminal is on its main screen with its cursor shown.
#
#   tests/app/ends_by_frontend.sh BUILD/src/tervanok OUTPUT_DIR
#
# The window runs on an Xvfb of its own for each case, so that its loss can be tried, and the
# terminal in a tmux server of its own. A front end whose tools are not here is not tried, and
# the line says so.
set -uo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 TERVANOK OUTPUT_DIR" >&2; exit 2; }
binary=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
cd "$out" || exit 1
rm -f -- *.csv *.png *.keys *.svg err status shell.pid

setup=(--faces=F9,I --profile=ramp)
# A large screenshot, so that the files of a run's end take long enough for a second and a third
# signal to come while they are written.
outputs=(--profile-log=run.csv --screenshot=run.png --screenshot-scale=8 --key-log=run.keys)
kinds=(csv png keys)
# The same keys without a display: the held run's files, and the whole run's rows.
reference=(--profile-log=ref.csv --screenshot=ref.png --screenshot-scale=8 --key-log=ref.keys)
if "$binary" --ui=none --chart=probe.svg --keys=x 2>/dev/null; then
  outputs+=(--chart=run.svg)
  reference+=(--chart=ref.svg)
  kinds+=(svg)
fi
"$binary" --ui=none "${setup[@]}" --stop-after=2 "${reference[@]}" 2>/dev/null ||
  { echo "ends_by_frontend: the reference run failed" >&2; exit 1; }
"$binary" --ui=none "${setup[@]}" --profile-log=full.csv 2>/dev/null

tried=0
held=0
failed=()

lines_of() { [[ -f $1 ]] && wc -l <"$1" || echo 0; }
# Waits until `test` holds, for at most `tenths` tenths of a second.
wait_until() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
rows_at_least() { [[ $(lines_of run.csv) -ge $1 ]]; }

# What is wrong with the outputs, or nothing: each whole, or (`same`) each the held run's own.
outputs_fault() {
  local same=$1 kind
  for kind in "${kinds[@]}"; do
    [[ -s run.$kind ]] || { echo "no $kind"; return; }
    if [[ $same == yes ]]; then
      cmp -s "run.$kind" "ref.$kind" || { echo "the $kind is not the held run's"; return; }
      continue
    fi
    case $kind in
      csv)
        [[ $(tail -c 1 run.csv | od -An -c | tr -d ' ') == '\n' ]] || { echo "a row cut off"; return; }
        cmp -s -n "$(stat -c %s run.csv)" run.csv full.csv || { echo "rows not the run's"; return; }
        ;;
      png)
        [[ $(tail -c 8 run.png | od -An -tx1 | tr -d ' \n') == 49454e44ae426082 ]] ||
          { echo "the png cut off"; return; }
        ;;
      keys) [[ $(tail -c 1 run.keys | od -An -c | tr -d ' ') == '\n' ]] || { echo "the key log cut off"; return; } ;;
      svg) [[ $(tail -n 1 run.svg) == '</svg>' ]] || { echo "the svg cut off"; return; } ;;
    esac
  done
}

# --- the front ends: start a run, type a key, take its display away, give its status --------
pid=
display_pid=
put_back=
start_none() { env --default-signal "$binary" --ui=none "$@" 2>err </dev/null & pid=$!; }
key_none() { :; }  # its key is typed ahead, at its step
lose_none() { :; }
status_none() {
  wait "$pid"
  status=$?
}

start_window() {
  local number
  for number in $(seq $((200 + $$ % 500)) 999); do
    [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  display_pid=$!
  wait_until 50 test -e "/tmp/.X11-unix/X$number"
  export DISPLAY=":$number"
  env --default-signal "$binary" --ui=window "$@" 2>err </dev/null &
  pid=$!
}
key_window() {
  local window
  window=$(timeout 10 xdotool search --sync --name '^tervanok$' | head -1)
  xdotool mousemove --window "$window" 10 10 key x
}
lose_window() { kill "$display_pid"; }
status_window() {
  wait "$pid"
  status=$?
  kill "$display_pid" 2>/dev/null
  wait "$display_pid" 2>/dev/null
}

tmux_server="tervanok-ends-$$"
start_terminal() {
  local command
  command="trap '' HUP; echo \$\$ >shell.pid; env --default-signal '$binary' --ui=terminal"
  for arg in "$@"; do command+=" '$arg'"; done
  # The pane lives on once the program is over, to be asked whether it was put back.
  command+=" 2>err; echo \$? >status; exec sleep 600"
  tmux -L "$tmux_server" -f /dev/null new-session -d -x 100 -y 32 "$command"
  wait_until 50 test -s shell.pid
  wait_until 50 pgrep -P "$(cat shell.pid)" >/dev/null
  pid=$(pgrep -P "$(cat shell.pid)")
}
key_terminal() { tmux -L "$tmux_server" send-keys x; }
lose_terminal() { tmux -L "$tmux_server" kill-server; }
status_terminal() {
  wait_until 300 test -s status
  # The main screen again, and the cursor shown: the terminal is put back (once tmux has read
  # the last of what the program wrote).
  terminal_put_back() {
    put_back=$(tmux -L "$tmux_server" display-message -p '#{alternate_on}#{cursor_flag}' 2>/dev/null)
    [[ $put_back == 01 ]]
  }
  wait_until 20 terminal_put_back
  tmux -L "$tmux_server" kill-server 2>/dev/null
  status=$(cat status 2>/dev/null || echo none)
}

# --- one case -------------------------------------------------------------------------------
# try FRONT_END MOMENT END EXPECTED_STATUS...: MOMENT is running or held; END is own, key,
# lost or signals joined by +.
try() {
  local frontend=$1 moment=$2 end=$3
  shift 3
  # ENDS_ONLY="FRONT_END [MOMENT [END]]" tries those cases alone, as when one is looked into.
  [[ -z ${ENDS_ONLY:-} || "$frontend $moment $end" == "${ENDS_ONLY}"* ]] || return 0
  local expected=("$@") options fault="" ok=no sent=0
  rm -f run.* err status shell.pid
  options=("${setup[@]}" "${outputs[@]}")
  if [[ $moment == held ]]; then
    options+=(--stop-after=2 --pace=max)
  elif [[ $end == own && $frontend == none ]]; then
    options+=(--pace=max)  # to the "Overflow" report, whose key is the end of the keys
  elif [[ $end == own ]]; then
    options+=(--stop-after=2 --pace=max --hold=no)  # the run's own stop, and no picture held
  else
    options+=(--pace=300)
    [[ $frontend == none && $end == key ]] && options+=("--keys=\\{100}x")
    # The stop key's end without the picture held, which the held cases try.
    [[ $frontend != none && $end == key ]] && options+=(--hold=no)
  fi
  "start_$frontend" "${options[@]}"
  if [[ $moment == held ]]; then
    wait_until 200 rows_at_least 4
    sleep 1  # past the moment when keys are let go by
  elif [[ $end != own ]]; then
    wait_until 200 rows_at_least 4
  fi
  case $end in
    own) ;;
    key) "key_$frontend" ;;
    lost) "lose_$frontend" ;;
    *)
      # A second signal follows as the first one's clean-up goes on: late enough to be the second,
      # early enough to find the files still being written.
      # On a busy machine the clean-up may be over before a later signal comes: the run then
      # ended as by the signals that reached it, and is judged by those.
      local signal
      for signal in ${end//+/ }; do
        if ! kill -s "$signal" "$pid" 2>/dev/null; then
          ((sent > 0)) || fault="the run was over before the $signal"
          break
        fi
        sent=$((sent + 1))
        sleep 0.02
      done
      ;;
  esac
  "status_$frontend"
  local same=no
  [[ $moment == held ]] && same=yes
  [[ $end == own && $frontend != none ]] && same=yes
  if [[ $end == own && $frontend == none ]]; then
    cmp -s run.csv full.csv || fault="the rows are not the whole run's"
  fi
  # A third signal ends the run at once, by the first: what is written is what it came to.
  [[ -z $fault && $sent -lt 3 ]] && fault=$(outputs_fault "$same")
  if [[ $end == lost && -z $fault ]] && ! grep -q 'display went away' err; then
    [[ $status == 1 ]] && fault="no line saying the display went away"
  fi
  if [[ $frontend == terminal && $end != lost && $put_back != 01 ]]; then
    fault="the terminal not put back ($put_back)${fault:+; $fault}"
  fi
  local want
  for want in "${expected[@]}"; do [[ $status == "$want" ]] && ok=yes; done
  [[ $ok == yes ]] || fault="status $status, not ${expected[*]}${fault:+; $fault}"
  tried=$((tried + 1))
  if [[ -z $fault ]]; then
    held=$((held + 1))
    local left="every output whole"
    [[ $sent -ge 3 ]] && left="ended at once"
    printf '  %-8s %-7s %-13s status %-3s %s\n' "$frontend" "$moment" "$end" "$status" "$left"
  else
    failed+=("$frontend $moment $end: $fault")
    printf '  %-8s %-7s %-13s FAILED: %s\n' "$frontend" "$moment" "$end" "$fault"
  fi
}

# The whole table for a front end with a display; the statuses its loss may give.
table() {
  local frontend=$1 moment
  shift
  try "$frontend" running own 0
  for moment in running held; do
    try "$frontend" "$moment" key 0
    try "$frontend" "$moment" TERM 143
    try "$frontend" "$moment" HUP 129
    try "$frontend" "$moment" INT 130
    try "$frontend" "$moment" USR1 138
    try "$frontend" "$moment" TERM+HUP 143
    try "$frontend" "$moment" TERM+HUP+USR1 143
    try "$frontend" "$moment" lost "$@"
  done
}

echo "ends_by_frontend: front end, when, what ended it, and what was left"
# A scripted run never holds its picture, and has no display to lose.
try none running own 0
try none running key 0
try none running TERM 143
try none running HUP 129
try none running INT 130
try none running USR1 138
try none running TERM+HUP 143
try none running TERM+HUP+USR1 143
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
  "$binary" --ui=window --help >/dev/null 2>&1; then
  table window 1
else
  echo "  window: not tried (it needs Xvfb and xdotool)"
fi
if command -v tmux >/dev/null; then
  # The terminal's loss is its hang-up: a signal or the terminal gone, whichever it meets first.
  table terminal 1 129
else
  echo "  terminal: not tried (it needs tmux)"
fi
echo "ends: $tried cases tried, $held held"
for fault in "${failed[@]}"; do echo "ends_by_frontend: $fault" >&2; done
[[ $held == "$tried" ]]
