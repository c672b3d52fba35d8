#!/usr/bin/env bash
# wine.sh starts a program with Wine's own trace off, and with the trace the caller asks for in
# WINEDEBUG, so that a Wine test can be followed as Wine runs it; and it runs every Wine process
# of the 64-bit side with the address layout fixed, without which its loader now and then fails a
# start; runs of tests side by side in one prefix boot it once and end it last.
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

# Stand-ins for Wine's commands, first on PATH, write down each start: the command, the prefix's
# architecture, the personality it was run with, whose bit 0x0040000 is ADDR_NO_RANDOMIZE (only
# the 64-bit side needs the fixed layout), and its arguments. They run in prefixes of the test's
# own, which have their W: drive, so that --boot starts only the server, wineboot and, in the
# background, the desktop, whose line may come after wine.sh has ended. As the server does, the
# server's stand-in leaves a process behind, which keeps open what it inherited: a boot that
# handed it the prefix's lock would hold every other run's --boot and --stop.
mkdir "$work/stand-ins"
for command in wine wineserver wineboot; do
  # shellcheck disable=SC2016 # the stand-in, not this shell, expands these
  printf '#!/bin/sh\necho "%s $WINEARCH $(cat /proc/self/personality) $*" >>"%s"\n' \
    "$command" "$work/layouts" >"$work/stand-ins/$command"
  chmod +x "$work/stand-ins/$command"
done
# Long enough for two boots at once to overlap.
echo 'sleep 0.5' >>"$work/stand-ins/wineboot"
# shellcheck disable=SC2016
printf '[ "$1" != -p ] || { sleep 60 </dev/null >/dev/null 2>&1 & echo $! >>"%s"; }\n' \
  "$work/servers" >>"$work/stand-ins/wineserver"
export PATH="$work/stand-ins:$PATH"
# in_prefix NAME: the stand-ins' starts from now on are those in the test's prefix NAME.
in_prefix() {
  export QN_OTHER_WINEPREFIX=$work/$1
  mkdir -p "$QN_OTHER_WINEPREFIX/dosdevices"
  ln -sfn "$work" "$QN_OTHER_WINEPREFIX/dosdevices/w:"
  rm -f "$work/layouts"
}
commands_run() { cut -d' ' -f1 "$work/layouts" 2>/dev/null | sort | xargs; }
# expect_commands COMMANDS: fails unless the stand-ins started COMMANDS (sorted), once the desktop's
# start has come.
expect_commands() {
  for ((waited = 0; waited < 100; waited++)); do
    [ "$(commands_run)" = "$1" ] && break
    sleep 0.1
  done
  [ "$(commands_run)" = "$1" ] || fail "ran $(commands_run), expected $1"
}
row=0
while IFS='|' read -r args commands; do
  test_case="wine.sh $args"
  in_prefix "row$((row += 1))"
  "$wine" "$args" </dev/null >/dev/null 2>&1
  expect_commands "$commands"
  while read -r command arch personality _; do
    fixed=$(((0x$personality & 0x0040000) != 0))
    [ "$fixed" = "$([ "$arch" = win64 ] && echo 1 || echo 0)" ] ||
      fail "$command ran with personality $personality for $arch"
  done <"$work/layouts"
done <<CASES
$program|wine
--boot|wine wineboot wineserver
CASES

# Runs of tests side by side in one prefix, each the process that calls its --boot and, once
# its tests have ended, its --stop: here one of its own, stopped in between.
# start_run: a run, its process in run, which calls --boot as it starts.
start_run() {
  # The last command is no exec of wine.sh, which would have another parent.
  bash -c '"$0" --boot; kill -STOP $$; "$0" --stop; :' "$wine" </dev/null >/dev/null 2>&1 &
  run=$!
}
# until_booted RUN: waits for the run's --boot to end.
until_booted() {
  for ((waited = 0; waited < 100; waited++)); do
    [ "$(cut -d' ' -f3 "/proc/$1/stat")" = T ] && return
    sleep 0.1
  done
  fail "the --boot of run $1 has not ended"
}
# stop_run RUN: the run's --stop, once it has ended.
stop_run() {
  kill -CONT "$1"
  wait "$1"
}
servers_ended() { grep -c ' -k$' "$work/layouts"; }
in_prefix shared
test_case="two runs that start at once"
start_run
first=$run
start_run
second=$run
until_booted "$first"
until_booted "$second"
expect_commands "wine wineboot wineserver"
: >"$work/layouts"
test_case="a run that stops while another runs"
stop_run "$first"
[ "$(servers_ended)" = 0 ] || fail "ended the server"
test_case="a run after the only other one ended without its --stop"
kill -KILL "$second"
wait "$second" 2>/dev/null
start_run
third=$run
until_booted "$third"
expect_commands "wine wineboot wineserver"
stop_run "$third"
[ "$(servers_ended)" = 1 ] || fail "ended the server $(servers_ended) times"
test_case=
# What a failed case left.
kill -KILL "$first" "$third" 2>/dev/null
xargs kill <"$work/servers" 2>/dev/null

finish "wine.sh keeps the trace the caller asks for and fixes the address layout; runs that share a prefix boot it once and end it last"
