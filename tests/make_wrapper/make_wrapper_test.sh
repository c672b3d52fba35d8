#!/usr/bin/env bash
# make-wrapper as a user meets it: bad settings are refused with a message and leave nothing
# behind, and good ones make a wrapper that starts a program it has never seen.
# usage: make_wrapper_test.sh MAKE_WRAPPER
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1
make_work_dir

# Every refusal: a non-zero status, a message that names the problem, and an output directory
# left exactly as it was.
mkdir -p "$work/out" "$work/out/taken.exe"
touch "$work/plain-file"
while IFS='|' read -r problem mentions args; do
  before=$(find "$work/out" | sort)
  # shellcheck disable=SC2086
  eval "\"$make_wrapper\" --arch host $args" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" -ne 0 ] || fail "[$problem] status 0"
  grep -q -F -- "$mentions" "$work/stderr" || fail "[$problem] message: $(cat "$work/stderr")"
  [ "$(find "$work/out" | sort)" = "$before" ] || fail "[$problem] left files behind: $(find "$work/out")"
done <<CASES
relative library directory|--lib-dir|--program-name x --lib-dir rel/.libs --output $work/out/x.exe
empty name|--program-name|--program-name '' --lib-dir /b/.libs --output $work/out/x.exe
name with a slash|--program-name|--program-name a/b --lib-dir /b/.libs --output $work/out/x.exe
name with a backslash|--program-name|--program-name 'a\\b' --lib-dir /b/.libs --output $work/out/x.exe
search directory with a colon|--exe-dir|--program-name x --lib-dir /b/.libs --exe-dir /a:b --output $work/out/x.exe
missing output|--output|--program-name x --lib-dir /b/.libs
output directory missing|does not exist|--program-name x --lib-dir /b/.libs --output $work/none/x.exe
output under a plain file|does not exist|--program-name x --lib-dir /b/.libs --output $work/plain-file/x.exe
output is a directory|is a directory|--program-name x --lib-dir /b/.libs --output $work/out/taken.exe
unknown option|--frobnicate|--program-name x --lib-dir /b/.libs --frobnicate --output $work/out/x.exe
CASES

# A program the project has never seen: a shell script that reports what it received.
build="$work/tree with blanks"
mkdir -p "$build/.libs" "$build/lib/.libs"
cat >"$build/.libs/greeter.exe" <<'PROGRAM'
#!/bin/sh
printf 'name=%s\n' "$0"
for argument; do printf 'arg=%s\n' "$argument"; done
printf 'PATH=%s\nBIN_SH=%s\nDUALCASE=%s\n' "$PATH" "$BIN_SH" "$DUALCASE"
exit 7
PROGRAM
chmod +x "$build/.libs/greeter.exe"
"$make_wrapper" --arch host --program-name greeter --lib-dir "$build/lib/.libs" \
  --exe-dir /usr/local/bin --output "$build/greeter" 2>"$work/stderr" ||
  fail "making the wrapper failed: $(cat "$work/stderr")"
[ -f "$build/.libs/qn-greeter.cpp" ] || fail "no source at .libs/qn-greeter.cpp"
[ -z "$(find "$build" -name '*.partial*' -o -name '*.tmp')" ] || fail "temporary files left behind"

# The host stand-in joins directories with ";" as the Windows form does; what matters here is that
# the program ran from .libs with its arguments and the prepared environment.
(cd "$build" && PATH=/usr/bin:/bin ./greeter "a b" "" '$x') >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" = 7 ] || fail "the program's status did not pass through: $status"
expected="name=$build/./.libs/greeter.exe
arg=a b
arg=
arg=\$x
PATH=$(windows_path "$build/lib/.libs");Z:\\usr\\local\\bin;/usr/bin:/bin
BIN_SH=xpg4
DUALCASE=1"
[ "$(cat "$work/stdout")" = "$expected" ] || fail "the program received: $(cat "$work/stdout")"

# Every message names the generated source as it was compiled, and a line in it.
(cd "$build" && ./greeter --qn-x) 2>"$work/stderr"
line=$(sed -n 's/^greeter:\.\/\.libs\/qn-greeter\.cpp:\([0-9]*\): FATAL: .*/\1/p' "$work/stderr")
[ -n "$line" ] || fail "the message does not name ./.libs/qn-greeter.cpp: $(cat "$work/stderr")"
[ -n "$line" ] && { sed -n "${line}p" "$build/.libs/qn-greeter.cpp" | grep -q fatal_error ||
  fail "line $line of the source holds no fatal_error call"; }

finish "all make-wrapper checks passed"
