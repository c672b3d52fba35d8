# shellcheck shell=bash
# What every shell test shares; source it from bash:
#   source "$(dirname "$0")/../support/test_helpers.sh"
# Checks are counted by fail and closed by finish. Starts go through run_program, which makes a
# start that Wine did not make again (see start_retry.h for why). The report fixture's file is
# read by report_item and received_args.

failures=0
start_attempts=4  # starts tried in all, the first one included

# fail MESSAGE: counts one failed check and says it, naming the case in test_case when one is set.
fail() {
  echo "FAIL${test_case:+ [$test_case]}: $*"
  failures=$((failures + 1))
}

# finish MESSAGE: ends the test, with status 1 after any failed check, else with MESSAGE and 0.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
  exit 0
}

# make_work_dir: a fresh directory in work, removed when the test ends.
make_work_dir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# windows_path PATH: the Windows form under Wine of an absolute POSIX path.
windows_path() {
  local path=${1//\//\\}
  printf 'Z:%s' "$path"
}

to_hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
from_hex() { printf '%b' "$(printf '%s' "$1" | sed 's/../\\x&/g')"; }

# report_item FILE KEY: the value of one item of a report file ("argv 1", "env PATH"), decoded;
# "unset" stays as it is. A command substitution of it loses the value's trailing line feeds.
report_item() {
  local hex
  hex=$(tr -d '\r' <"$1" | sed -n "s/^$2 //p")
  if [ "$hex" = unset ]; then echo unset; else from_hex "$hex"; fi
}

# received_args FILE: argv[1] on, hex-encoded, one per line.
received_args() { tr -d '\r' <"$1" | sed -n 's/^argv \([1-9][0-9]*\) \(.*\)$/\2/p'; }

# wine_start_failure OUT ERR STATUS: what Wine said when it did not start the program of a run
# that left OUT, ERR and STATUS; fails when it did start it. Wine's loader says "wine: failed to
# ..." or "wine: could not ..." on standard error; when it falls back on start.exe, that says
# "Application could not be started, ..." and "ShellExecuteEx failed: ..." on standard output
# and ends with 1: either line tells, so that an OUT that kept only the first (head -n 1) tells
# too. A program that crashed makes Wine say something else ("starting debugger"): it started,
# and is not started again. OUT is read only when it is a file (not /dev/full, which never ends).
wine_start_failure() {
  grep -m 1 -E '^wine: (failed to (start|open|load|create)|could not (load|find) )' "$2" ||
    { [ "$3" = 1 ] && [ -f "$1" ] &&
        grep -m 1 -E '^(ShellExecuteEx failed|Application could not be started)' "$1"; }
}

# expect_demo_roster WINE WRAPPER SCRATCH: starts the demo's wrapper WRAPPER (a Windows path) with
# two names and the caller's PATH, which holds no DLL of the demo's, and checks that its program
# found its DLL and listed them; OUT and ERR files go in SCRATCH.
expect_demo_roster() {
  local wine=$1 wrapper=$2 scratch=$3
  run_program "$scratch/run.out" "$scratch/run.err" env PATH=/usr/bin:/bin "$wine" "$wrapper" ann bo
  [ "$status" = 2 ] || fail "status $status: $(cat "$scratch/run.err")"
  [ "$(tr -d '\r' <"$scratch/run.out")" = "Roster of 2 names (formatted by corvane 1.0)
   1. Ann
   2. Bo" ] ||
    fail "the program wrote: $(cat "$scratch/run.out" "$scratch/run.err")"
}

# run_program OUT ERR COMMAND...: runs COMMAND with standard input from /dev/null and its
# standard output and error in the files OUT and ERR, and sets status to its exit status. A
# start that Wine did not make is made again, up to start_attempts starts in all, and said on
# standard output each time; a program that started is never run again.
run_program() {
  local out=$1 err=$2 attempt why
  shift 2
  for ((attempt = 1; ; attempt++)); do
    "$@" </dev/null >"$out" 2>"$err"
    status=$?
    why=$(wine_start_failure "$out" "$err" "$status") || return 0
    [ "$attempt" -lt "$start_attempts" ] || return 0
    echo "retrying a start that Wine did not make: $*: ${why//$'\r'/}" \
      "(start $((attempt + 1)) of $start_attempts next)"
  done
}
