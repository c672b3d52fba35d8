#!/usr/bin/env bash
# wine.sh starts a program with Wine's own trace off, and with the trace the caller asks for in
# WINEDEBUG, so that a Wine test can be followed as Wine runs it; and it runs every Wine process
# of the 64-bit side with the address layout fixed, without which its loader now and then fails a
# start.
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

# Stand-ins for Wine's commands, first on PATH, write down the personality that each was run
# with, whose bit 0x0040000 is ADDR_NO_RANDOMIZE, and the prefix's architecture: only the 64-bit
# side needs the fixed layout. Nothing of the real prefix is touched: its W: drive is there while
# the tests run, so --boot starts only the server, wineboot and, in the background, the desktop,
# whose line may come after wine.sh has ended.
mkdir "$work/stand-ins"
for command in wine wineserver wineboot; do
  # shellcheck disable=SC2016 # the stand-in, not this shell, expands these
  printf '#!/bin/sh\necho "%s $WINEARCH $(cat /proc/self/personality)" >>"%s"\n' \
    "$command" "$work/layouts" >"$work/stand-ins/$command"
  chmod +x "$work/stand-ins/$command"
done
commands_run() { cut -d' ' -f1 "$work/layouts" 2>/dev/null | sort | xargs; }
while IFS='|' read -r args commands; do
  test_case="wine.sh $args"
  rm -f "$work/layouts"
  PATH="$work/stand-ins:$PATH" "$wine" "$args" </dev/null >/dev/null 2>&1
  for ((waited = 0; waited < 100; waited++)); do
    [ "$(commands_run)" = "$commands" ] && break
    sleep 0.1
  done
  [ "$(commands_run)" = "$commands" ] || fail "ran $(commands_run), expected $commands"
  while read -r command arch personality; do
    fixed=$(((0x$personality & 0x0040000) != 0))
    [ "$fixed" = "$([ "$arch" = win64 ] && echo 1 || echo 0)" ] ||
      fail "$command ran with personality $personality for $arch"
  done <"$work/layouts"
done <<CASES
$program|wine
--boot|wine wineboot wineserver
CASES

finish "wine.sh keeps the trace the caller asks for and fixes the address layout"
