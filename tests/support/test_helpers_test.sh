#!/usr/bin/env bash
# The shell tests' helper: run_program makes again exactly the starts that Wine did not make, and
# the report fixture's file decodes to what the fixture received.
# usage: test_helpers_test.sh REPORT
set -u
# shellcheck source=test_helpers.sh
source "$(dirname "$0")/test_helpers.sh"
report=$1
make_work_dir

# A stand-in for wine.sh: its first $fails starts leave what Wine leaves when it starts nothing
# (how: loader or shell-execute), the later ones run a program that says "ran" and ends with 3.
cat >"$work/fake-wine" <<'FAKE'
#!/bin/sh
count=$(($(cat "$calls" 2>/dev/null || echo 0) + 1))
echo "$count" >"$calls"
if [ "$count" -le "$fails" ]; then
  case $how in
    loader) printf '%s\n' 'wine: failed to start L"Z:\x.exe"' >&2; exit 53 ;;
    shell-execute)
      printf 'Application could not be started, or no application associated with the specified file.\n'
      printf 'ShellExecuteEx failed: Internal error.\r\n'
      exit 1 ;;
    # As a caller that keeps only the first line (head -n 1) has it.
    shell-execute-head)
      printf 'Application could not be started, or no application associated with the specified file.\n'
      exit 1 ;;
    crash) echo 'wine: Unhandled page fault (thread 0024), starting debugger...' >&2; exit 1 ;;
    says-shell-execute) echo 'ShellExecuteEx failed: as the program says'; exit 0 ;;
  esac
fi
echo ran
exit 3
FAKE
chmod +x "$work/fake-wine"

export calls=$work/calls how fails
while IFS='|' read -r what how fails runs expected_status notes; do
  test_case=$what
  rm -f "$calls"
  output=$(run_program "$work/out" "$work/err" "$work/fake-wine" x.exe; echo "status $status")
  [ "$(cat "$work/calls")" = "$runs" ] || fail "started $(cat "$work/calls") times, not $runs"
  [ "$(tail -n 1 <<<"$output")" = "status $expected_status" ] || fail "$(tail -n 1 <<<"$output")"
  [ "$(grep -c '^retrying a start that Wine did not make: ' <<<"$output")" = "$notes" ] ||
    fail "said: $output"
done <<'CASES'
a start that happened|loader|0|1|3|0
two that the loader did not make|loader|2|3|3|2
two that shell-execute did not make|shell-execute|2|3|3|2
two that shell-execute did not make, its first line kept|shell-execute-head|2|3|3|2
every one not made|loader|9|4|53|3
a program that crashed|crash|9|1|1|0
a program that prints shell-execute's words|says-shell-execute|9|1|0|0
CASES
test_case="a note names the command and what Wine said"
rm -f "$calls"
how=loader fails=1
output=$(run_program "$work/out" "$work/err" "$work/fake-wine" x.exe)
note="retrying a start that Wine did not make: $work/fake-wine x.exe:"
note+=' wine: failed to start L"Z:\x.exe" (start 2 of 4 next)'
[ "$output" = "$note" ] || fail "said: $output"

# The report fixture's own file, read back by the decoders.
test_case="report"
REPORT_FILE=$work/report PATH=/usr/bin:/bin "$report" "a b" "" 'x\"y' "$(printf 'tab\there')"
while IFS='|' read -r key value; do
  [ "$(report_item "$work/report" "$key")" = "$value" ] ||
    fail "$key: $(report_item "$work/report" "$key")"
done <<ITEMS
argv 1|a b
argv 2|
argv 3|x\"y
env PATH|/usr/bin:/bin
env BIN_SH|unset
cwd|$PWD
ITEMS
expected_args="$(to_hex "a b")

$(to_hex 'x\"y')
$(to_hex "$(printf 'tab\there')")"
[ "$(received_args "$work/report")" = "$expected_args" ] ||
  fail "arguments: $(received_args "$work/report")"

test_case="windows_path"
[ "$(windows_path /a/b\ c/d)" = 'Z:\a\b c\d' ] || fail "$(windows_path /a/b\ c/d)"

finish "the shell helper holds"
