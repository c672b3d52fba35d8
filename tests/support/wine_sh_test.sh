#!/usr/bin/env bash
# wine.sh starts a program with Wine's own trace off, and with the trace the caller asks for in
# WINEDEBUG, so that a Wine test can be followed as Wine runs it.
# usage: wine_sh_test.sh WINE PROGRAM
set -u
# shellcheck source=test_helpers.sh
source "$(dirname "$0")/test_helpers.sh"
wine=$1 program=$2
make_work_dir
export REPORT_FILE="$work/report"

test_case="WINEDEBUG unset"
run_program "$work/out" "$work/err" env -u WINEDEBUG "$wine" "$program"
[ "$status" = 0 ] || fail "the program ended with $status: $(cat "$work/err")"
! grep -q ':trace:' "$work/err" || fail "Wine traced: $(head -3 "$work/err")"

test_case="WINEDEBUG=+loaddll"
run_program "$work/out" "$work/err" env WINEDEBUG=+loaddll "$wine" "$program"
[ "$status" = 0 ] || fail "the program ended with $status: $(cat "$work/err")"
grep -q ':trace:loaddll:' "$work/err" || fail "Wine traced no DLL load: $(head -3 "$work/err")"

finish "wine.sh keeps the trace the caller asks for"
