#!/usr/bin/env bash
# The wrapper's own options, its messages and the script it carries, on the real Windows build.
# usage: options_test.sh WINE TREE FAILING_ALLOC_WRAPPER RECORDING_WRITES_WRAPPER OBJDUMP OBJCOPY
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
wine=$1 tree=$2 failing_alloc_wrapper=$3 recording_writes_wrapper=$4 objdump=$5 objcopy=$6
wrapper=$tree/demo_roster.exe
source=$tree/.libs/qn-demo_roster.cpp
expected_script=$tree/expected_script
make_work_dir
cr=$'\r'

# Runs the wrapper with the given arguments; leaves its output in $work/out and $work/err.
run_wrapper() { run_program "$work/out" "$work/err" "$wine" "$wrapper" "$@"; }

# The line of the wrapper's source that holds this text, a call's use of a message of
# support/messages.h: every message names the source file and a line in it, and a user who opens
# the file there must find the call that wrote it.
line_of() {
  grep -n -F -- "$1" "$source" | head -n 1 | cut -d: -f1
}

prefix="demo_roster.exe:./.libs/qn-demo_roster.cpp"

# Every other argument in the reserved namespace ends the run, before any trace line, wherever it
# stands before the dump option.
reject_line=$(line_of 'fatal_text(Message::unrecognized_option)')
[ -n "$reject_line" ] || fail "no rejection call found in $source"
while IFS='|' read -r args rejected; do
  # shellcheck disable=SC2086
  run_wrapper $args
  expected="$prefix:$reject_line: FATAL: unrecognized --qn- option: '$rejected'.$cr"
  [ "$status" = 1 ] || fail "[$args] status $status, expected 1"
  [ "$(cat "$work/err")" = "$expected" ] || fail "[$args] stderr: $(cat -A "$work/err")"
  [ ! -s "$work/out" ] || fail "[$args] wrote to stdout"
done <<'CASES'
--qn-|--qn-
--qn-help|--qn-help
--qn-debugx|--qn-debugx
--qn-dump-scripts|--qn-dump-scripts
a --qn-x b|--qn-x
--qn-x --qn-dump-script|--qn-x
--qn-debug --qn-help|--qn-help
CASES

# The dump is the carried script byte for byte, whatever else stands on the command line, and
# nothing after the dump option is examined.
for args in "--qn-dump-script" "a --qn-dump-script b" "--qn-dump-script --qn-x" \
            "--qn-debug --qn-dump-script" "--QN-DEBUG -qn-debug --qn-dump-script"; do
  # shellcheck disable=SC2086
  run_wrapper $args
  [ "$status" = 0 ] || fail "[$args] status $status, expected 0"
  cmp -s "$work/out" "$expected_script" || fail "[$args] the dump differs from the script"
  [ ! -s "$work/err" ] || fail "[$args] wrote to stderr: $(cat -A "$work/err")"
done
run_wrapper --qn-dump-script
grep -q "$cr" "$work/out" && fail "the dump holds a carriage return"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "the dump does not end in a line feed"
[ "$(head -n 1 "$work/out")" = "#! /bin/sh" ] || fail "the dump does not start with the interpreter line"
cp "$work/out" "$work/first_dump"
run_wrapper --qn-dump-script
cmp -s "$work/out" "$work/first_dump" || fail "two dumps differ"

# The script goes out as fixed counted writes of single bytes: each line in pieces of at most 79
# bytes, its line feed in the last, and an empty line as one fputc of a line feed.
run_program "$work/out" "$work/calls" "$wine" "$recording_writes_wrapper" --qn-dump-script
[ "$status" = 0 ] || fail "recorded dump: status $status"
cmp -s "$work/out" "$expected_script" || fail "the recorded dump differs from the script"
awk '{
  if (length($0) == 0) { print "fputc 10"; next }
  for (left = length($0) + 1; left > 0; left -= 79) print "fwrite 1 " (left > 79 ? 79 : left)
}' "$expected_script" >"$work/expected_calls"
tr -d '\r' <"$work/calls" | cmp -s - "$work/expected_calls" ||
  fail "the script's writes: $(tr -d '\r' <"$work/calls" | diff "$work/expected_calls" - | head -n 5)"

# A dump that cannot be written out whole is a failure, not a success.
dump_line=$(line_of 'fatal_text(Message::script_not_written)')
run_program /dev/full "$work/err" "$wine" "$wrapper" --qn-dump-script
[ "$status" = 1 ] || fail "dump to a full disk: status $status, expected 1"
[ "$(cat "$work/err")" = "$prefix:$dump_line: FATAL: cannot write the script: No space left on device.$cr" ] ||
  fail "dump to a full disk: stderr $(cat -A "$work/err")"

# A dump into a pipe whose reader has ended says so, as into a closed Windows pipe (launch_test):
# here a Unix pipe, whose write Wine fails as a pipe no longer connected and msvcrt as EINVAL.
went_away="$prefix:$dump_line: FATAL: cannot write the script: the reader of standard output went away.$cr"
into_closed_pipe() {
  perl -e 'pipe(my $reader, my $writer) or die; close $reader;
           open(STDOUT, ">&", $writer) or die; exec @ARGV' "$@"
}
run_program "$work/out" "$work/err" into_closed_pipe "$wine" "$wrapper" --qn-dump-script
[ "$status:$(cat "$work/err")" = "1:$went_away" ] ||
  fail "dump into a closed pipe: status $status, stderr $(cat -A "$work/err")"
# And so into "| head -n 1", which ends after the first line: each run either wrote the whole
# script before head ended, or says that its reader went away; whichever, head has the first line.
# Wine's start going wrong shows in head's output and the error, as in run_program.
dump_into_head() {
  local attempt why
  for ((attempt = 1; ; attempt++)); do
    "$wine" "$wrapper" --qn-dump-script </dev/null 2>"$work/err" | head -n 1 >"$work/out"
    status=${PIPESTATUS[0]}
    why=$(wine_start_failure "$work/out" "$work/err" "$status") || return 0
    [ "$attempt" -lt "$start_attempts" ] || return 0
    echo "retrying a start that Wine did not make: --qn-dump-script | head -n 1: ${why//$'\r'/}"
  done
}
# Wine's own loader now and then asserts as the process ends, after the wrapper is done: its line
# is Wine's, not the wrapper's.
for ((run = 1; run <= 200; run++)); do
  dump_into_head
  case "$status:$(grep -v '^Inconsistency detected by ld\.so: ' "$work/err")" in
    0: | "1:$went_away") ;;
    *) fail "dump into head, run $run of 200: status $status, stderr $(cat -A "$work/err")" && break ;;
  esac
  [ "$(cat "$work/out")" = "#! /bin/sh" ] || fail "dump into head, run $run: head read $(cat -A "$work/out")"
done

# "--qn-debug" anywhere turns the trace on; the banner is the first line, then the start values.
banner_line=$(line_of 'trace_text(Message::banner)')
argv0_line=$(line_of 'trace_text(Message::argv_zero)')
name_line=$(line_of 'trace_text(Message::program_name)')
windows_wrapper=$(windows_path "$wrapper")
for args in "--qn-debug" "x --qn-debug y" "x y --qn-debug --qn-debug"; do
  # shellcheck disable=SC2086
  run_wrapper $args
  expected="$prefix:$banner_line: quarnel wrapper (Pellux quarnel) 2.4.2$cr
$prefix:$argv0_line: (main) argv[0]: $windows_wrapper$cr
$prefix:$name_line: (main) program_name: demo_roster.exe$cr"
  [ "$(head -n 3 "$work/err")" = "$expected" ] || fail "[$args] trace starts: $(head -n 3 "$work/err" | cat -A)"
done

# Without tracing the wrapper says nothing of its own: here no program lies in .libs, so the start
# fails silently with 127.
run_wrapper a b
[ "$status" = 127 ] || fail "run without a program: status $status, expected 127"
[ ! -s "$work/err" ] || fail "run without a program wrote: $(cat -A "$work/err")"

# When the very first allocation fails, the message still carries the default name.
run_program "$work/out" "$work/err" env QN_TEST_FAIL_ALLOC=1 "$wine" "$failing_alloc_wrapper" a
[ "$status" = 1 ] || fail "failed allocation: status $status, expected 1"
grep -q -E "^quarnel-wrapper:[^:]*qn-demo_roster\.cpp:[0-9]+: FATAL: memory exhausted\.$cr\$" "$work/err" ||
  fail "failed allocation: stderr $(cat -A "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "failed allocation: more than one line"

# The marker lies in the initialised data, and the wrapper needs no DLL but the system's own.
"$objcopy" -O binary --only-section=.data "$wrapper" "$work/data"
grep -q -F '%%%MAGIC EXE variable%%%' "$work/data" || fail "the marker is not in the initialised data"
imports=$("$objdump" -p "$wrapper" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "imports: $imports"
# Nor does its start-up ask for one by name, as the compiler's own start file asks for the
# compiler's runtime DLL, which under Wine searches all of PATH in every start.
! grep -q -a -F 'libgcc_s' "$wrapper" || fail "the start-up asks for the compiler's runtime DLL"

# The application manifest is resource 1 of type 24, and says what the wrapper asks of Windows.
"$objdump" -p "$wrapper" | sed -n 's/.* Entry: ID: \(0x[0-9a-f]*\),.*/\1/p' | head -n 2 | tr '\n' ' ' >"$work/ids"
[ "$(cat "$work/ids")" = "0x000018 0x000001 " ] || fail "resource type and id: $(cat "$work/ids")"
"$objcopy" -O binary --only-section=.rsrc "$wrapper" "$work/rsrc"
for declared in '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
                '<requestedExecutionLevel level="asInvoker"/>' \
                '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
                '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
                '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  grep -q -F -- "$declared" "$work/rsrc" || fail "the manifest lacks $declared"
done

finish "all option checks passed"
