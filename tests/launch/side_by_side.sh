#!/usr/bin/env bash
# The wrapper's two forms side by side: the script that the executable carries, run by dash with
# the build machine's report fixture behind it, and the executable itself under Wine with the
# Windows report behind it. For each scenario both must pass the same arguments on, put the same
# directories in front of PATH (":" and POSIX form against ";" and Windows form), keep the
# caller's PATH behind them without trailing separators, set BIN_SH and DUALCASE, and end with
# the same status; a missing program is where they differ by design.
#
# usage: side_by_side.sh WINE START_AS TREE REPORT_HOST SCRATCH
#   WINE         the build tree's wine.sh
#   START_AS     the start_as fixture (starts a Windows program, prints its whole exit code)
#   TREE         directory of the test wrapper demo_roster.exe, with the report in .libs;
#                TREE/../nolibs holds a copy of the wrapper with no .libs
#   REPORT_HOST  the report fixture built for this machine
#   SCRATCH      a directory this script may fill
set -uo pipefail
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"

wine=$1 start_as=$2 tree=$3 report_host=$4 scratch=$5
dash=$(command -v dash) || { echo "dash is not installed" >&2; exit 1; }

# What start_as wrote to standard output in FILE, less the lines in which it said that it made a
# start again; those go to the test's output.
start_as_output() {
  local retried='^retrying a start that did not happen: '
  tr -d '\r' <"$1" | grep -E "$retried" >&2
  tr -d '\r' <"$1" | grep -v -E "$retried"
}

rm -rf "$scratch"
mkdir -p "$scratch/host/.libs" "$scratch/missing"
# The script exactly as the executable carries it, in a tree of its own whose .libs holds the
# host report; the same script with no program beside it.
run_program "$scratch/host/demo_roster" "$scratch/dump.err" "$wine" "$tree/demo_roster.exe" \
  --qn-dump-script
[ "$status" = 0 ] || { echo "the wrapper could not dump its script" >&2; exit 1; }
cp "$scratch/host/demo_roster" "$scratch/missing/demo_roster"
cp "$report_host" "$scratch/host/.libs/demo_roster.exe"

libs=$tree/.libs
expected_prefix="$libs:$libs:/usr/local/lib:/usr/local/bin"

# scenario NAME STATUS PATH_KIND ARGS...
# PATH_KIND is set, trailing or empty: the caller's PATH on each side (POSIX and Windows).
scenario() {
  test_case=$1
  local expected=$2 kind=$3
  shift 3
  local posix_path windows_caller_path
  case "$kind" in
    set) posix_path=/opt/one:/usr/bin:/bin windows_caller_path='C:\one;C:\two' ;;
    trailing) posix_path=/usr/bin:/bin:: windows_caller_path='C:\one;;' ;;
    empty) posix_path='' windows_caller_path='' ;;
  esac
  local script_report=$scratch/script.report exe_report=$scratch/exe.report
  rm -f "$script_report" "$exe_report"

  run_program "$scratch/script.out" "$scratch/script.err" /usr/bin/env PATH="$posix_path" \
    REPORT_FILE="$script_report" REPORT_EXIT="$expected" \
    "$dash" "$scratch/host/demo_roster" "$@"
  local script_status=$status

  local path_option=(--path "$windows_caller_path")
  [ "$kind" = empty ] && path_option=(--path-empty)
  run_program "$scratch/exe.out" "$scratch/exe.err" "$wine" "$start_as" "${path_option[@]}" \
    --set REPORT_FILE="$(windows_path "$exe_report")" --set REPORT_EXIT="$expected" \
    -- "$(windows_path "$tree/demo_roster.exe")" "$@"
  local exe_status
  exe_status=$(start_as_output "$scratch/exe.out" | sed -n 's/^exit-code //p')

  [ "$script_status" = "$expected" ] || fail "script ended with $script_status, not $expected"
  [ "$exe_status" = "$expected" ] || fail "executable ended with '$exe_status', not $expected"
  for report in "$script_report" "$exe_report"; do
    [ -s "$report" ] || { fail "no report in $report"; return; }
  done

  # Arguments: exactly the caller's, without the wrapper's own options, on both sides.
  local expected_args="" arg
  for arg in "$@"; do
    [ "$arg" = --qn-debug ] && continue
    expected_args+=$(to_hex "$arg")$'\n'
  done
  expected_args=${expected_args%$'\n'}
  [ "$(received_args "$script_report")" = "$expected_args" ] || fail "script passed other arguments"
  [ "$(received_args "$exe_report")" = "$expected_args" ] || fail "executable passed other arguments"

  # The name the program receives: the script's own program path, the executable's .libs path.
  local script_name exe_name
  script_name=$(report_item "$script_report" "argv 0")
  exe_name=$(report_item "$exe_report" "argv 0")
  [ "$script_name" = "$scratch/host/.libs/demo_roster.exe" ] || fail "script named it $script_name"
  [ "$exe_name" = "Z:${tree}/.libs/demo_roster.exe" ] || fail "executable named it $exe_name"

  # PATH: the same four directories in front, then the caller's own without trailing separators.
  local script_path exe_path exe_prefix_posix
  script_path=$(report_item "$script_report" "env PATH")
  exe_path=$(report_item "$exe_report" "env PATH")
  local posix_tail=$posix_path windows_tail=$windows_caller_path
  while [ "${posix_tail%:}" != "$posix_tail" ]; do posix_tail=${posix_tail%:}; done
  while [ "${windows_tail%;}" != "$windows_tail" ]; do windows_tail=${windows_tail%;}; done
  local script_expected=$expected_prefix exe_tail_expected=""
  [ -n "$posix_tail" ] && script_expected+=":$posix_tail"
  [ -n "$windows_tail" ] && exe_tail_expected=";$windows_tail"
  [ "$script_path" = "$script_expected" ] || fail "script's PATH is '$script_path'"
  # The executable's first four entries, turned into POSIX form, must be the script's.
  exe_prefix_posix=$(printf '%s' "$exe_path" | cut -d';' -f1-4 | sed -e 's/^Z://' -e 's/;Z:/:/g' |
                     tr '\\' '/')
  [ "$exe_prefix_posix" = "$expected_prefix" ] || fail "executable put '$exe_prefix_posix' in front"
  local exe_tail=${exe_path#"$(printf '%s' "$exe_path" | cut -d';' -f1-4)"}
  [ "$exe_tail" = "$exe_tail_expected" ] || fail "executable kept '$exe_tail' of the caller's PATH"

  for side in script exe; do
    local report=$scratch/$side.report
    [ "$(report_item "$report" "env BIN_SH")" = xpg4 ] || fail "$side: BIN_SH is not xpg4"
    [ "$(report_item "$report" "env DUALCASE")" = 1 ] || fail "$side: DUALCASE is not 1"
  done
}

scenario "plain arguments" 0 set one two three
scenario "blanks, quotes, backslashes, empty" 3 set "a b" "" 'say"hi' 'dir\' 'a b\' '\\srv\share'
scenario "trailing separators" 255 trailing x
scenario "empty PATH" 0 empty x
scenario "the trace option is taken out" 0 set --qn-debug x --QN-DEBUG

# A missing program: the script looks first and ends with 1 and three lines; the executable just
# fails to start it and ends silently with 127.
test_case="missing program"
run_program "$scratch/script.out" "$scratch/script.err" /usr/bin/env \
  REPORT_FILE="$scratch/none.report" "$dash" "$scratch/missing/demo_roster" x
script_status=$status
[ "$script_status" = 1 ] || fail "script ended with $script_status, not 1"
[ "$(wc -l <"$scratch/script.err")" = 3 ] || fail "script wrote $(cat "$scratch/script.err")"
grep -q "does not exist" "$scratch/script.err" || fail "script did not say the program is missing"
run_program "$scratch/exe.out" "$scratch/exe.err" "$wine" "$start_as" \
  -- "$(windows_path "$(dirname "$tree")/nolibs/demo_roster.exe")" x
exe_out=$(start_as_output "$scratch/exe.out")
[ "$exe_out" = "exit-code 127" ] || fail "executable: $exe_out"
[ ! -s "$scratch/exe.err" ] || fail "executable wrote $(cat "$scratch/exe.err")"
[ ! -e "$scratch/none.report" ] || fail "a program ran"

finish "script and executable agree"
