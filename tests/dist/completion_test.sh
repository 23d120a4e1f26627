#!/usr/bin/env bash
# The bash completion offers the options and the values that the program lists, as a user's Tab
# would, for a table of command lines.
# Usage: completion_test.sh COMPLETION_FILE PROGRAM
set -uo pipefail
completion=$1
program_dir=$(cd "$(dirname "$2")" && pwd)
PATH=$program_dir:$PATH
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
# Outside a real completion there is no line to keep a space off.
compopt() { :; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/figure.png" "$work/figure.csv"

failed=0
# complete LINE EXPECTED: LINE is what the user typed before Tab (the last word incomplete);
# EXPECTED the offers, sorted and space-separated.
complete_line() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _tervanok tervanok "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "after '$line': got '$got', expected '$expected'"
    failed=1
  fi
}

complete_line "tervanok --u" "--ui="
complete_line "tervanok --screen" "--screenshot-scale= --screenshot="
complete_line "tervanok --ui=" "auto none terminal window"
complete_line "tervanok --ui=t" "terminal"
complete_line "tervanok --ui t" "terminal"
complete_line "tervanok --he" "--help"
complete_line "tervanok --help --vers" "--version"
complete_line "tervanok --screenshot=$work/figure.p" "$work/figure.png"
complete_line "tervanok --profile-log $work/figure.c" "$work/figure.csv"
complete_line "tervanok --stop-after=" ""
complete_line "tervanok --compare=" "analytic implicit steady"
complete_line "tervanok --compare=analytic,i" "analytic,implicit"
complete_line "tervanok --chart-kind " "history map profiles"
complete_line "tervanok --pace=" "max"
complete_line "tervanok --profile=s" "sine spike step"
complete_line "tervanok --faces=F" "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9"
complete_line "tervanok --faces=F9,I" "F9,I"
complete_line "tervanok --keys=@$work/figure.c" "@$work/figure.csv"
complete_line "tervanok --profile @$work/" "@$work/figure.csv @$work/figure.png"
complete_line "tervanok --keys=ab" ""
complete_line "tervanok --list" ""
complete_line "tervanok --nonsense" ""
exit $failed
