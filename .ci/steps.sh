# The steps of a CI script, sourced by .ci/test and .ci/debian12: each step timed and noted, every
# one run whether or not one before it failed, and at the end a summary that fails when any did.
results=()
failed=0

# `timed_step NAME DETAIL COMMAND...`: runs the command and notes "NAME: passed in N s" or
# "NAME: FAILED (status S) in N s", DETAIL after it; returns the command's status.
timed_step() {
  local name=$1
  local detail=$2
  shift 2
  local start=$SECONDS
  "$@"
  local status=$?
  local took=$((SECONDS - start))
  if [ "$status" -eq 0 ]; then
    results+=("$name: passed in ${took} s$detail")
  else
    results+=("$name: FAILED (status $status) in ${took} s$detail")
    failed=$((failed + 1))
  fi
  return "$status"
}

# `steps_summary WHO`: every step's note, and how many passed and failed, said by WHO.
steps_summary() {
  printf '%s\n' "${results[@]}"
  echo "$1: $((${#results[@]} - failed)) passed, $failed failed"
  [ "$failed" -eq 0 ]
}
