#!/usr/bin/env bash
# make-wrapper as a user and a build tool meet it: its interface, its refusals and warnings, runs
# at once and runs that fail, the same bytes from the same inputs, and a wrapper for a program it
# has never seen. Most wrappers here are the host test stand-in's, which run without Wine; the
# bytes are checked on the Windows architectures.
# usage: make_wrapper_test.sh MAKE_WRAPPER VERSION OBJDUMP
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1 version=$2 objdump=$3
make_work_dir

stand_in=--arch=posix-test-stand-in

# A program the project has never seen: a shell script that reports what it received.
# make_program DIR NAME: puts it into DIR/.libs as NAME.
make_program() {
  mkdir -p "$1/.libs"
  cat >"$1/.libs/$2" <<'PROGRAM'
#!/bin/sh
printf 'name=%s\n' "$0"
for argument; do printf 'arg=%s\n' "$argument"; done
printf 'PATH=%s\nBIN_SH=%s\nDUALCASE=%s\n' "$PATH" "$BIN_SH" "$DUALCASE"
exit 7
PROGRAM
  chmod +x "$1/.libs/$2"
}

# The files of a directory tree with their contents, to hold before and after a run.
tree_contents() {
  (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum; find . | sort)
}

# --help and --version: standard output, status 0, nothing on standard error.
"$make_wrapper" --help >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" = 0 ] || fail "--help: status $status"
grep -q -- '^usage: make-wrapper --program-name NAME' "$work/stdout" || fail "--help: $(cat "$work/stdout")"
grep -q -- '^  --arch ARCH  *i686 (default) or x86_64; this installation carries: i686 x86_64$' \
  "$work/stdout" ||
  fail "--help does not list the architectures offered and carried: $(grep -- --arch "$work/stdout")"
grep -q -e 'stand-in' -e 'internal' "$work/stdout" && fail "--help offers the project's own test switches"
[ ! -s "$work/stderr" ] || fail "--help wrote to stderr: $(cat "$work/stderr")"
"$make_wrapper" --version >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" = 0 ] || fail "--version: status $status"
[ "$(cat "$work/stdout")" = "make-wrapper (quarnel-wrapper) $version" ] || fail "--version: $(cat "$work/stdout")"
[ ! -s "$work/stderr" ] || fail "--version wrote to stderr: $(cat "$work/stderr")"

# Every refusal: its status (2 for a usage error, 1 for a failure), a message that begins with
# make-wrapper: and names the problem, and an output directory left exactly as it was.
out=$work/out
mkdir -p "$out/taken.exe"
make_program "$out" x.exe
make_program "$out" shouty.EXE
touch "$work/plain-file"
long_name=$(printf 'p%.0s' {1..249})
# Outputs and sources that are no regular file: a FIFO, a socket, a device when this run may
# make one, and a directory.
mkfifo "$out/fifo.exe" "$out/.libs/qn-piped.cpp"
g++ -x c++ -o "$work/bind-socket" - <<'BIND' && "$work/bind-socket" "$out/socket.exe" || fail "no socket made"
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
int main(int, char** argv) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
  return bind(socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&address), sizeof address);
}
BIND
mknod "$out/device.exe" c 1 3 2>/dev/null || mkfifo "$out/device.exe"
mkdir "$out/.libs/qn-folder.cpp"
# .libs by other names: a link to it, beside it and elsewhere; its Windows form in another case.
ln -s .libs "$out/libs-link"
ln -s "$out/.libs" "$work/elsewhere-link"
out_windows=$(windows_path "$out")
while IFS='|' read -r problem expected mentions args; do
  before=$(tree_contents "$out")
  # The stand-in, but for a row that names its own architecture or gives no argument at all.
  case $args in *--arch* | '') arch= ;; *) arch=$stand_in ;; esac
  # shellcheck disable=SC2086
  eval "\"$make_wrapper\" $arch $args" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" = "$expected" ] || fail "[$problem] status $status, expected $expected"
  grep -q -F -- "make-wrapper: " "$work/stderr" || fail "[$problem] no make-wrapper: prefix"
  grep -q -F -- "$mentions" "$work/stderr" || fail "[$problem] message: $(cat "$work/stderr")"
  [ "$(tree_contents "$out")" = "$before" ] || fail "[$problem] changed the output directory"
done <<CASES
relative library directory|2|--lib-dir must be an absolute path, in POSIX or Windows form: 'rel/.libs'|--program-name x --lib-dir rel/.libs --output $out/x.exe
empty name|2|--program-name is required|--program-name '' --lib-dir /b/.libs --output $out/x.exe
name with a slash|2|--program-name|--program-name a/b --lib-dir /b/.libs --output $out/x.exe
name with a backslash|2|--program-name|--program-name 'a\\b' --lib-dir /b/.libs --output $out/x.exe
name with .exe|2|--program-name is the name without .exe: give 'x'|--program-name x.exe --lib-dir /b/.libs --output $out/x.exe
search directory with a colon|2|--exe-dir|--program-name x --lib-dir /b/.libs --exe-dir /a:b --output $out/x.exe
library directory with a backslash|2|--lib-dir must not hold a backslash, which the wrapper would take for a directory separator and the script would not: '/b\\c/.libs'|--program-name x --lib-dir '/b\\c/.libs' --output $out/x.exe
search directory with a backslash|2|--exe-dir must not hold a backslash|--program-name x --lib-dir /b/.libs --exe-dir '/a\\b' --output $out/x.exe
second library directory|2|with --exe-dir|--program-name x --lib-dir /b/.libs --lib-dir /c/.libs --output $out/x.exe
missing output|2|--output is required|--program-name x --lib-dir /b/.libs
missing value|2|--output needs a value|--program-name x --lib-dir /b/.libs --output
unknown option|2|unknown option '--frobnicate'|--program-name x --lib-dir /b/.libs --frobnicate --output $out/x.exe
unknown option with a value|2|unknown option '--frobnicate=3'|--program-name=x --lib-dir=/b/.libs --frobnicate=3 --output=$out/x.exe
stray argument|2|unexpected argument 'x.exe'|--program-name x --lib-dir /b/.libs x.exe --output $out/x.exe
unknown architecture|2|--arch must be i686 or x86_64: 'arm'|--program-name x --lib-dir /b/.libs --output $out/x.exe --arch arm
output directory missing|1|the output directory $work/none does not exist|--program-name x --lib-dir /b/.libs --output $work/none/x.exe
output under a plain file|1|does not exist|--program-name x --lib-dir /b/.libs --output $work/plain-file/x.exe
output is a directory|1|the output $out/taken.exe is a directory|--program-name x --lib-dir /b/.libs --output $out/taken.exe
compiler missing|1|cannot start no-such-compiler|--program-name x --lib-dir $out/.libs --output $out/x.exe --cxx no-such-compiler
compiler failing|1|compiling the wrapper $out/x.exe failed with status 1: false|--program-name x --lib-dir $out/.libs --output $out/x.exe --cxx false
compiler failing, from --cxx|1|make-wrapper: the compiler came from --cxx|--program-name x --lib-dir $out/.libs --output $out/x.exe --cxx false
a compiler in words, failing|1|compiling the wrapper $out/x.exe failed with status 1: env false|--program-name x --lib-dir $out/.libs --output $out/x.exe --cxx 'env false'
a stray continuation byte|2|--lib-dir is not valid UTF-8: a stray continuation byte: 0x80 at byte 4 follows no lead byte|--program-name x --lib-dir $'/b/\x80/.libs' --output $out/x.exe
a cut sequence|2|--exe-dir is not valid UTF-8: a sequence cut short: 0xE6 0x97 at byte 2 begins one of 3 bytes|--program-name x --lib-dir /b/.libs --exe-dir $'/\xe6\x97' --output $out/x.exe
an overlong slash|2|--program-name is not valid UTF-8: an overlong form: 0xC0 0xAF at byte 2 is U+002F in more bytes than it takes|--program-name $'x\xc0\xafy' --lib-dir /b/.libs --output $out/x.exe
a surrogate|2|--deplib is not valid UTF-8: a surrogate: 0xED 0xA0 0x80 at byte 4 is U+D800, which only UTF-16 uses, in pairs|--program-name x --lib-dir /b/.libs --deplib $'../\xed\xa0\x80.la' --output $out/x.exe
beyond U+10FFFF|2|--target-program is not valid UTF-8: a code point beyond U+10FFFF: 0xF4 0x90 0x80 0x80 at byte 1 is U+110000|--program-name x --target-program $'\xf4\x90\x80\x80.exe' --lib-dir /b/.libs --output $out/x.exe
an output in invalid UTF-8|2|--output is not valid UTF-8: a byte that never stands in UTF-8: 0xFF|--program-name x --lib-dir /b/.libs --output $'$out/\xff.exe'
an unknown subsystem|2|--subsystem must be console or windows: 'gui'|--program-name x --lib-dir /b/.libs --output $out/x.exe --subsystem gui
output is a FIFO|1|the output $out/fifo.exe is not a regular file|--program-name x --lib-dir /b/.libs --output $out/fifo.exe
output is a socket|1|the output $out/socket.exe is not a regular file|--program-name x --lib-dir /b/.libs --output $out/socket.exe
output is a device (or a FIFO, where no device can be made)|1|the output $out/device.exe is not a regular file|--program-name x --lib-dir /b/.libs --output $out/device.exe
output is the program|2|--output must not name a file in .libs, where the programs and the wrappers' sources are: '$out/.libs/x.exe'|--program-name x --lib-dir /b/.libs --output $out/.libs/x.exe
output is another file in .libs|2|--output must not name a file in .libs|--program-name x --lib-dir /b/.libs --output $out/.libs/../.libs/other.exe
output in .libs with a doubled separator|2|--output must not name a file in .libs|--program-name x --lib-dir /b/.libs --output $out/.libs//x.exe
output through a link to .libs|2|--output must not name a file in .libs, where the programs and the wrappers' sources are: '$out/libs-link/x.exe'|--program-name x --lib-dir /b/.libs --output $out/libs-link/x.exe
output through a link elsewhere to .libs|2|--output must not name a file in .libs|--program-name x --lib-dir /b/.libs --output $work/elsewhere-link/x.exe
output in .LIBS, in Windows form|2|--output must not name a file in .libs|--program-name x --lib-dir /b/.libs --output '$out_windows\\.LIBS\\x.exe'
output in .Libs/., in Windows form|2|--output must not name a file in .libs|--program-name x --lib-dir /b/.libs --output '$out_windows\\.Libs\\.\\x.exe'
source is a FIFO|1|the wrapper's source $out/.libs/qn-piped.cpp is not a regular file|--program-name piped --target-program x.exe --lib-dir /b/.libs --output $out/piped.exe
source is a directory|1|the wrapper's source $out/.libs/qn-folder.cpp is not a regular file|--program-name folder --target-program x.exe --lib-dir /b/.libs --output $out/folder.exe
target without .exe|2|--target-program must end in .exe, which the wrapper gives the file it starts: give 'x.exe' for 'x'|--program-name x --target-program x --lib-dir /b/.libs --output $out/x.exe
target in upper case|2|--target-program must end in .exe, which the wrapper gives the file it starts: give 'shouty.exe' for 'shouty.EXE'|--program-name x --target-program shouty.EXE --lib-dir /b/.libs --output $out/x.exe
a device's name|2|--program-name is a name no Windows file may have (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices, with any extension): 'con'|--program-name con --lib-dir /b/.libs --output $out/x.exe
a device's name with an extension|2|--target-program is a name no Windows file may have (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices, with any extension): 'Lpt9.x.exe'|--program-name x --target-program Lpt9.x.exe --lib-dir /b/.libs --output $out/x.exe
an output with a device's name|2|--output's file name is a name no Windows file may have (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices, with any extension): 'NUL.exe'|--program-name x --lib-dir /b/.libs --output $out/NUL.exe
an output with a star|2|--output's file name must not hold '*', which no Windows file name holds|--program-name x --lib-dir /b/.libs --output '$out/a*b.exe'
an output with a colon|2|--output's file name must not hold ':'|--program-name x --lib-dir /b/.libs --output '$out/c:x.exe'
an output with a control byte|2|--output's file name must not hold a control character|--program-name x --lib-dir /b/.libs --output $'$out/a\tb.exe'
an output ending in a dot|2|--output's file name must not end in a dot or a blank, which Windows drops: 'x.exe.'|--program-name x --lib-dir /b/.libs --output $out/x.exe.
an output ending in a blank|2|--output's file name must not end in a dot or a blank, which Windows drops: 'x.exe '|--program-name x --lib-dir /b/.libs --output '$out/x.exe '
version in invalid UTF-8|2|--quarnel-version is not valid UTF-8|--program-name x --lib-dir /b/.libs --quarnel-version $'2.\xff' --output $out/x.exe
name given twice|2|--program-name is given twice ('x', then 'y')|--program-name x --program-name y --lib-dir /b/.libs --output $out/x.exe
output given twice|2|--output is given twice|--program-name x --lib-dir /b/.libs --output $out/x.exe --output=$out/y.exe
a tree that does not hold the output|2|--tree-root must hold the output: '$work/elsewhere' does not hold '$out'|--program-name x --lib-dir /b/.libs --tree-root $work/elsewhere --output $out/x.exe
a tree beside the output's, of a longer name|2|--tree-root must hold the output|--program-name x --lib-dir /b/.libs --tree-root ${out}x --output $out/x.exe
a relative tree|2|--tree-root must be an absolute path|--program-name x --lib-dir /b/.libs --tree-root rel --output $out/x.exe
an empty tree|2|--tree-root must be an absolute path|--program-name x --lib-dir /b/.libs --tree-root '' --output $out/x.exe
a tree through ..|2|--tree-root must name no '.' or '..' component in a tree that may move: '$out/..'|--program-name x --lib-dir /b/.libs --tree-root $out/.. --output $out/x.exe
tree given twice|2|--tree-root is given twice|--program-name x --lib-dir /b/.libs --tree-root $out --tree-root=$out --output $out/x.exe
no argument|2|usage: make-wrapper --program-name NAME --lib-dir DIR --output FILE [options]|
a name too long for its source|1|the wrapper's source $out/.libs/qn-$long_name.cpp would have a name of 256 bytes, more than the 255 a file system takes: give a shorter --program-name|--program-name $long_name --lib-dir /b/.libs --output $out/x.exe
CASES

# A directory of a tree that may move, given through "..", is the directory the system reaches,
# resolved before its place in the tree is taken: no ".." is left to move with the tree.
mkdir -p "$work/moving/.libs" "$work/moving/b"
"$make_wrapper" $stand_in --program-name x --lib-dir "$work/moving/.libs" \
  --exe-dir "$work/moving/a/../b" --tree-root "$work/moving" --output "$work/moving/x" \
  2>"$work/stderr" || fail "[a tree's directory through ..] $(cat "$work/stderr")"
(cd "$work/moving" && ./x --qn-dump-script) | grep -q -F 'a/..' &&
  fail "[a tree's directory through ..] the script names a/.."

# Where the rule must not apply: a directory of its own that is spelled like .libs but for case,
# in POSIX form on a system that tells case apart, and one whose name begins as .libs does.
for dir in .LIBS .libsx; do
  mkdir -p "$work/alike/$dir" "$work/alike/.libs"
  "$make_wrapper" $stand_in --program-name x --lib-dir /b/.libs --output "$work/alike/$dir/x" \
    2>"$work/stderr" && [ -x "$work/alike/$dir/x" ] || fail "[an output in $dir] $(cat "$work/stderr")"
done

# An output whose name is as long as a file system takes: the run's own files fit beside it.
"$make_wrapper" $stand_in --program-name x --lib-dir "$out/.libs" --output "$work/$(printf 'o%.0s' {1..255})" \
  2>"$work/stderr" && [ -x "$work/$(printf 'o%.0s' {1..255})" ] || fail "[an output name of 255 bytes] $(cat "$work/stderr")"

# -h is --help.
"$make_wrapper" -h >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" = 0 ] && grep -q -- '^usage: make-wrapper' "$work/stdout" || fail "-h: status $status: $(cat "$work/stderr")"

# An output or a source that is a symbolic link is replaced itself; what it points to stays.
echo 'not to be touched' >"$out/pointed-to"
ln -s pointed-to "$out/link.exe"
ln -s ../pointed-to "$out/.libs/qn-link.cpp"
"$make_wrapper" $stand_in --program-name link --target-program x.exe --lib-dir "$out/.libs" \
  --output "$out/link.exe" 2>"$work/stderr" || fail "[links as the output and source] $(cat "$work/stderr")"
for made in "$out/link.exe" "$out/.libs/qn-link.cpp"; do
  [ -f "$made" ] && [ ! -L "$made" ] || fail "[links as the output and source] $made is still a link"
done
[ "$(cat "$out/pointed-to")" = 'not to be touched' ] || fail "[links as the output and source] written through"

# What may be wrong without stopping the build: a warning that names it, and the wrapper made.
long_dir=$work/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})
suffix_wrapper=/present suffix_program=/.libs/present.exe
# Their Windows forms: the drive, then the path.
long_wrapper=$((2 + ${#long_dir} + ${#suffix_wrapper}))
long_program=$((2 + ${#long_dir} + ${#suffix_program}))
mkdir -p "$long_dir/.libs" "$work/warn/.libs" "$work/warn/lib/.libs"
# With the library list (Z:, the directory, ";"), one character too many for PATH: Z:\, the
# name, ";".
long_exe_dir=/$(printf 'a%.0s' $(seq $((32767 - (2 + ${#work} + 15 + 1) - 4))))
touch "$work/warn/.libs/present.exe" "$long_dir/.libs/present.exe"
while IFS='|' read -r problem mentions args; do
  rm -f "$work/warn/present" "$long_dir/present"
  # shellcheck disable=SC2086
  eval "\"$make_wrapper\" $stand_in $args" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" = 0 ] || fail "[$problem] status $status: $(cat "$work/stderr")"
  grep -q -F -- "make-wrapper: warning: $mentions" "$work/stderr" ||
    fail "[$problem] warning: $(cat "$work/stderr")"
  [ -x "$work/warn/present" ] || [ -x "$long_dir/present" ] || fail "[$problem] no wrapper made"
done <<CASES
program missing|the program $work/warn/.libs/absent.exe does not exist|--program-name present --target-program absent.exe --lib-dir $work/warn/lib/.libs --output $work/warn/present
library directory missing|the library directory $work/warn/none/.libs (--lib-dir) does not exist|--program-name present --lib-dir $work/warn/none/.libs --output $work/warn/present
long wrapper path|the wrapper's path is $long_wrapper characters long in its Windows form, more than 259|--program-name present --lib-dir $work/warn/lib/.libs --output $long_dir/present
long program path|the program's path is $long_program characters long in its Windows form, more than 259|--program-name present --lib-dir $work/warn/lib/.libs --output $long_dir/present
search lists longer than PATH may be|the search lists are 32767 characters long in their Windows form, and PATH holds at most 32766|--program-name present --lib-dir $work/warn/lib/.libs --exe-dir $long_exe_dir --output $work/warn/present
CASES

# A good wrapper for a program it has never seen, in a directory with blanks, Cyrillic and CJK:
# nothing said, and nothing left but the wrapper and its source.
build="$work/tree with blanks Юникод 日本"
make_program "$build" greeter.exe
mkdir -p "$build/lib/.libs"
mkdir -p "$work/tmp"
TMPDIR=$work/tmp "$make_wrapper" $stand_in --program-name=greeter --lib-dir "$build/lib/.libs" \
  --exe-dir=/usr/local/bin --output "$build/greeter" >"$work/stdout" 2>"$work/stderr" ||
  fail "making the wrapper failed: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] || fail "making a wrapper said: $(cat "$work/stdout" "$work/stderr")"
[ -f "$build/.libs/qn-greeter.cpp" ] || fail "no source at .libs/qn-greeter.cpp"
[ -z "$(find "$build" -name '*.partial')$(ls -A "$work/tmp")" ] || fail "temporary files left behind"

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

# The source still compiles on its own into a wrapper that does the same.
g++ -std=c++20 -w "$build/.libs/qn-greeter.cpp" -o "$build/alone" ||
  fail "the source does not compile on its own"
(cd "$build" && ./alone --qn-x) 2>"$work/alone-stderr"
[ "$(sed 's/^alone:/greeter:/' "$work/alone-stderr")" = "$(cat "$work/stderr")" ] ||
  fail "the source compiled on its own says: $(cat "$work/alone-stderr")"

# Two runs at once for the same program name in one directory, with other targets and outputs,
# each make the wrapper of their own settings.
race=$work/race
make_program "$race" first.exe
make_program "$race" second.exe
for round in 1 2 3 4 5 6; do
  "$make_wrapper" $stand_in --program-name twin --target-program first.exe \
    --lib-dir "$race/.libs" --output "$race/one" 2>>"$work/race-stderr" &
  "$make_wrapper" $stand_in --program-name twin --target-program second.exe \
    --lib-dir "$race/.libs" --output "$race/two" 2>>"$work/race-stderr" &
  wait
  (cd "$race" && ./one) | grep -q "^name=.*/first.exe$" || fail "[round $round] one does not start first.exe"
  (cd "$race" && ./two) | grep -q "^name=.*/second.exe$" || fail "[round $round] two does not start second.exe"
done
[ ! -s "$work/race-stderr" ] || fail "runs at once said: $(cat "$work/race-stderr")"
[ -z "$(find "$race" -name '*.partial')" ] || fail "runs at once left files behind"

# A run that fails leaves the previous wrapper and its source as they were, and nothing else.
# Each row: the caller's environment (and options) that make the compile or the link fail.
before=$(tree_contents "$race")
while IFS='|' read -r problem assignments args; do
  # shellcheck disable=SC2086
  env "$assignments" "$make_wrapper" $stand_in --program-name twin --target-program first.exe \
    --lib-dir "$race/.libs" --exe-dir /usr/local/bin --output "$race/one" $args \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" = 1 ] || fail "[$problem] status $status, expected 1"
  grep -q -F "make-wrapper: compiling the wrapper $race/one failed" "$work/stderr" ||
    fail "[$problem] message: $(cat "$work/stderr")"
  [ "$(tree_contents "$race")" = "$before" ] || fail "[$problem] changed the wrapper, its source or its directory"
done <<'CASES'
the compiler from CXX|CXX=false|
CXXFLAGS appended to the compile|CXXFLAGS=--no-such-flag|
LDFLAGS appended to the link|LDFLAGS=-Wl,--no-such-option|
CXX with words|CXX=g++ --no-such-flag|
CASES
# A failed compile says where its compiler came from, and a CXX for this machine, exported for
# another build, gets a hint.
while IFS='|' read -r problem assignment said; do
  env -u CXX "$assignment" "$make_wrapper" --compile --program-name twin --target-program first.exe \
    --lib-dir "$race/.libs" --output "$race/one.exe" 2>"$work/stderr"
  status=$?
  [ "$status" = 1 ] || fail "[$problem] status $status"
  grep -q -F -x "make-wrapper: $said" "$work/stderr" || fail "[$problem] message: $(cat "$work/stderr")"
done <<'CASES'
CXX for this machine|CXX=g++|CXX (g++) names no compiler for i686-w64-mingw32, perhaps one for this machine exported for another build: unset CXX for make-wrapper's own compiler, or give one with --cxx
make-wrapper's own compiler|LDFLAGS=-Wl,--no-such-option|the compiler is make-wrapper's own, the one the wrappers' common code was built with
CASES
# --cxx, given in words, makes the wrapper as CXX would.
"$make_wrapper" $stand_in --cxx 'env g++' --program-name twin --target-program first.exe \
  --lib-dir "$race/.libs" --output "$race/one" 2>"$work/stderr" || fail "--cxx in words: $(cat "$work/stderr")"
# --cxx takes precedence over CXX.
CXX=false "$make_wrapper" $stand_in --cxx g++ --program-name twin --target-program first.exe \
  --lib-dir "$race/.libs" --output "$race/one" 2>"$work/stderr" || fail "--cxx did not win over CXX: $(cat "$work/stderr")"

# The same inputs give the same bytes, on both Windows architectures and whatever the caller's
# shell holds beyond the variables make-wrapper reads. The junk library would break any link
# that read LIBRARY_PATH.
same=$work/same
mkdir -p "$same/decoy/bin" "$same/junk"
echo 'not an archive' >"$same/junk/libkernel32.a"
echo 'echo the caller start-up file ran >&2; exit 3' >"$same/startup.sh"
hostile=(CDPATH="$same/decoy" BASH_ENV="$same/startup.sh" ENV="$same/startup.sh"
         LIBRARY_PATH="$same/junk" CPATH="$same/junk" GCC_EXEC_PREFIX="$same/junk/")
for arch in i686 x86_64; do
  for name in roster lister; do
    settings=(--arch "$arch" --program-name "$name" --lib-dir "$same/lib/.libs"
              --exe-dir "$same/lib/.libs" --exe-dir /usr/local/bin --output "$same/$name.exe")
    mkdir -p "$same/lib/.libs"
    "$make_wrapper" "${settings[@]}" 2>"$work/stderr" || fail "[$arch $name] $(cat "$work/stderr")"
    cp "$same/$name.exe" "$same/$name.first"
    cp "$same/.libs/qn-$name.cpp" "$same/qn-$name.first"
    (cd "$same/decoy" && env "${hostile[@]}" "$make_wrapper" "${settings[@]}") 2>"$work/stderr" ||
      fail "[$arch $name] in the hostile environment: $(cat "$work/stderr")"
    cmp -s "$same/$name.exe" "$same/$name.first" || fail "[$arch $name] the wrapper differs when made again"
    cmp -s "$same/.libs/qn-$name.cpp" "$same/qn-$name.first" || fail "[$arch $name] the source differs when made again"

    # No time in the header, and no path of this machine but the directories the wrapper needs.
    stamp=$(TZ=UTC "$objdump" -p "$same/$name.exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
    [ "$stamp" = "Thu Jan  1 00:00:00 1970" ] || fail "[$arch $name] time stamp $stamp"
    strings -a -n 4 "$same/$name.exe" >"$work/strings"
    machine_paths=$(grep -F -e "$(dirname "$make_wrapper")" -e "$(cd "$(dirname "$0")/../.." && pwd)" \
      -e "$work" "$work/strings" | grep -v -F "$same/lib/.libs")
    [ -z "$machine_paths" ] || fail "[$arch $name] the wrapper names paths of this machine: $machine_paths"
    [ "$(grep -F '.cpp' "$work/strings" | sort -u)" = "./.libs/qn-$name.cpp" ] ||
      fail "[$arch $name] source file names: $(grep -F '.cpp' "$work/strings" | sort -u)"
  done
  cmp -s "$same/roster.exe" "$same/lister.exe" && fail "[$arch] two wrappers are the same"
done
# The wrapper is of the program's kind, a GUI or a console program, as its PE headers say, unless
# --subsystem says otherwise; console when there is no program to read. Either starts where a
# console wrapper starts (the first row's), in the runtime's console start-up, which reports the
# runtime's own errors on standard error and never in a window.
kinds=$work/kinds
mkdir -p "$kinds/.libs"
printf 'int main() { return 0; }\n' >"$kinds/.libs/main.c"
cp "$kinds/.libs/main.c" "$kinds/.libs/text.exe"
for arch in i686 x86_64; do
  "$arch-w64-mingw32-gcc" "$kinds/.libs/main.c" -o "$kinds/.libs/gui-$arch.exe" -Wl,--subsystem,windows &&
    "$arch-w64-mingw32-gcc" "$kinds/.libs/main.c" -o "$kinds/.libs/console-$arch.exe" ||
    fail "[$arch] cannot build the programs to read"
done
while IFS='|' read -r problem program option expected; do
  for arch in i686 x86_64; do
    rm -f "$kinds/wrapper.exe"
    # shellcheck disable=SC2086
    "$make_wrapper" --arch "$arch" --program-name wrapped --target-program "${program//ARCH/$arch}" \
      --lib-dir "$kinds/.libs" --output "$kinds/wrapper.exe" $option 2>"$work/stderr"
    "$objdump" -p "$kinds/wrapper.exe" >"$work/headers" 2>/dev/null
    made=$(sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*//p' "$work/headers")
    [ "$made" = "$expected" ] || fail "[$problem, $arch] the wrapper's subsystem is '$made', not $expected"
    entry=$(sed -n 's/^AddressOfEntryPoint[[:space:]]*//p' "$work/headers")
    [ "$problem" = "a console program" ] && declare "console_entry_$arch=$entry"
    console_entry=console_entry_$arch
    [ "$entry" = "${!console_entry}" ] ||
      fail "[$problem, $arch] the wrapper starts at $entry, not where a console wrapper starts"
  done
done <<'CASES'
a console program|console-ARCH.exe||(Windows CUI)
a GUI program|gui-ARCH.exe||(Windows GUI)
no program|absent.exe||(Windows CUI)
a program that is no PE file|text.exe||(Windows CUI)
a GUI program, said to be console|gui-ARCH.exe|--subsystem console|(Windows CUI)
a console program, said to be GUI|console-ARCH.exe|--subsystem=windows|(Windows GUI)
no program, said to be GUI|absent.exe|--subsystem windows|(Windows GUI)
CASES

# A program of the other architecture, a .libs file that is no Windows program, or one that
# cannot be read: a warning that names the program and the wrapper, which is made all the same;
# none for a program of the wrapper's own kind. A read of the run's own memory from its start
# fails, as root too.
ln -s /proc/self/mem "$kinds/.libs/unreadable.exe"
while IFS='|' read -r arch program mentions; do
  rm -f "$kinds/wrapper.exe"
  "$make_wrapper" --arch "$arch" --program-name wrapped --target-program "$program" \
    --lib-dir "$kinds/.libs" --output "$kinds/wrapper.exe" 2>"$work/stderr"
  status=$?
  [ "$status" = 0 ] && [ -f "$kinds/wrapper.exe" ] || fail "[$arch, $program] not made: $(cat "$work/stderr")"
  if [ -z "$mentions" ]; then
    [ ! -s "$work/stderr" ] || fail "[$arch, $program] said: $(cat "$work/stderr")"
  else
    grep -q -F -x -- "make-wrapper: warning: the program $kinds/.libs/$mentions" "$work/stderr" ||
      fail "[$arch, $program] warning: $(cat "$work/stderr")"
  fi
done <<CASES
i686|console-x86_64.exe|console-x86_64.exe is a 64-bit Windows program (x86_64), and the wrapper a 32-bit one (i686); --arch x86_64 makes a wrapper of the program's own kind
x86_64|gui-i686.exe|gui-i686.exe is a 32-bit Windows program (i686), and the wrapper a 64-bit one (x86_64); --arch i686 makes a wrapper of the program's own kind
i686|text.exe|text.exe is not a Windows program, and the wrapper is a 32-bit one (i686), which cannot start it
x86_64|unreadable.exe|unreadable.exe cannot be read, so make-wrapper cannot tell whether the wrapper, a 64-bit one (x86_64), can start it: Input/output error
x86_64|console-x86_64.exe|
i686|gui-i686.exe|
CASES

SOURCE_DATE_EPOCH=1700000000 "$make_wrapper" --program-name roster --lib-dir "$same/lib/.libs" \
  --output "$same/dated.exe" 2>"$work/stderr" || fail "with SOURCE_DATE_EPOCH: $(cat "$work/stderr")"
stamp=$(TZ=UTC "$objdump" -p "$same/dated.exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
[ "$stamp" = "Tue Nov 14 22:13:20 2023" ] || fail "SOURCE_DATE_EPOCH not honoured: $stamp"

# No compiler, assembler or linker runs for a stamped wrapper: none is found on an empty PATH,
# and CXX names none, yet it is made; --compile, which needs them, fails and says so.
for arch in i686 x86_64; do
  rm -f "$kinds/alone.exe"
  env PATH=/nonexistent CXX=false "$make_wrapper" --arch "$arch" --program-name alone \
    --lib-dir "$kinds/.libs" --output "$kinds/alone.exe" 2>"$work/stderr" ||
    fail "[$arch] stamping needed a tool from PATH: $(cat "$work/stderr")"
  "$objdump" -h "$kinds/alone.exe" | grep -q ' \.qnset ' || fail "[$arch] the wrapper carries no settings section"
  env PATH=/nonexistent "$make_wrapper" --compile --arch "$arch" --program-name alone \
    --lib-dir "$kinds/.libs" --output "$kinds/alone.exe" 2>"$work/stderr" &&
    fail "[$arch] --compile made a wrapper without a compiler"
  grep -q "^make-wrapper: cannot start $arch-w64-mingw32-g++-posix" "$work/stderr" ||
    fail "[$arch] --compile without a compiler: $(cat "$work/stderr")"
done

# A template that a fault made unusable, and settings that no stamped wrapper can carry: status 1,
# a message that names the template or the settings, and nothing written, the previous wrapper
# and its source kept. A copy of the tool's stage, whose templates each case spoils.
stage=$work/stage
mkdir -p "$stage/bin" "$stage/tree/.libs"
cp "$make_wrapper" "$stage/bin/"
cp -r "$(dirname "$make_wrapper")/../lib" "$stage/lib"
copied_tool=$stage/bin/$(basename "$make_wrapper")
long_dir=/b/$(printf 'd%.0s' $(seq 1 3990))
too_large=()
for i in $(seq 1 140); do too_large+=(--exe-dir "$long_dir$i"); done
for arch in i686 x86_64; do
  other=$([ "$arch" = i686 ] && echo x86_64 || echo i686)
  template=$stage/lib/quarnel-wrapper/$arch/wrapper-template.exe
  cp "$template" "$work/template.good"
  "$copied_tool" --arch "$arch" --program-name kept --lib-dir "$stage/tree/.libs" \
    --output "$stage/tree/kept.exe" 2>"$work/stderr" || fail "[$arch] the copied tool: $(cat "$work/stderr")"
  while IFS='|' read -r problem spoil message; do
    cp "$work/template.good" "$template"
    settings=()
    case $spoil in
      missing) rm "$template" ;;
      truncated) head -c 3000 "$work/template.good" >"$template" ;;
      'no template') cp "$kinds/.libs/console-$arch.exe" "$template" ;;
      'a wrapper') cp "$stage/tree/kept.exe" "$template" ;;
      'the other architecture') cp "$stage/lib/quarnel-wrapper/$other/wrapper-template.exe" "$template" ;;
      'too large') settings=("${too_large[@]}") ;;
    esac
    before=$(tree_contents "$stage/tree")
    "$copied_tool" --arch "$arch" --program-name kept --lib-dir "$stage/tree/.libs" "${settings[@]}" \
      --output "$stage/tree/kept.exe" >"$work/stdout" 2>"$work/stderr"
    status=$?
    [ "$status" = 1 ] || fail "[$arch, $problem] status $status, expected 1"
    # As the tool names it, from its own directory.
    expected=${message//TEMPLATE/$stage/bin/../lib/quarnel-wrapper/$arch/wrapper-template.exe}
    expected=${expected//OTHER/$other}
    expected=${expected//ARCH/$arch}
    # The settings' size depends on the directory this test runs in.
    sed 's/ take [0-9]* bytes,/ take N bytes,/' "$work/stderr" | grep -q -F -x -- "$expected" ||
      fail "[$arch, $problem] expected '$expected' in: $(cat "$work/stderr")"
    [ "$(tree_contents "$stage/tree")" = "$before" ] || fail "[$arch, $problem] the tree changed"
  done <<'CASES'
a missing template|missing|make-wrapper: TEMPLATE: cannot read the wrapper template: No such file or directory
a template cut short|truncated|make-wrapper: TEMPLATE: it is cut short in its section .text
a program that is no template|no template|make-wrapper: TEMPLATE: it is no wrapper template: it lacks the wrappers' marker
a wrapper in place of the template|a wrapper|make-wrapper: TEMPLATE: it has a .qnset section already
the other architecture's template|the other architecture|make-wrapper: TEMPLATE: it is a template for OTHER, not for --arch ARCH
settings too large to stamp|too large|make-wrapper: the wrapper's settings and script take N bytes, more than the 1048576 a stamped wrapper carries; --compile makes it with the compiler
CASES
  cp "$work/template.good" "$template"
done

# Several wrappers in one run, --next between their options, some from a file of arguments: each
# the same bytes as its own run makes, with its source; and a list with one wrapper that cannot be
# made writes none of them.
many=$work/many
wrapper_options() { # wrapper_options DIR NAME: one wrapper's options, one a line
  printf '%s\n' --arch i686 --program-name "$2" --lib-dir "$1/.libs" --exe-dir "$1/.libs" \
    --exe-dir /usr/local/lib --output "$1/$2.exe"
}
made_files=(one.exe .libs/qn-one.cpp two.exe .libs/qn-two.cpp sub/three.exe sub/.libs/qn-three.cpp)
mkdir -p "$many/list/sub"
for name in one two sub/three; do
  mapfile -t options < <(wrapper_options "$(dirname "$many/list/$name")" "$(basename "$name")")
  "$make_wrapper" "${options[@]}" 2>"$work/stderr" || fail "one wrapper alone: $(cat "$work/stderr")"
done
mv "$many/list" "$many/single"
mkdir -p "$many/list/sub"
{ wrapper_options "$many/list" two; echo --next; wrapper_options "$many/list/sub" three; } >"$many/arguments"
mapfile -t options < <(wrapper_options "$many/list" one)
"$make_wrapper" "${options[@]}" --next --arguments-file "$many/arguments" 2>"$work/stderr" ||
  fail "three wrappers in one run: $(cat "$work/stderr")"
for made in "${made_files[@]}"; do
  cmp -s "$many/single/$made" "$many/list/$made" || fail "the list made $made otherwise than its own run"
done
while IFS='|' read -r problem spoil expected_status message; do
  rm -rf "$many/refused" && mkdir -p "$many/refused"
  options=()
  for name in one two three; do
    mapfile -t -O "${#options[@]}" options < <(wrapper_options "$many/refused" "$name")
    options+=(--next)
  done
  case $spoil in
    relative) options[5]=relative/.libs ;;
    'no directory') options[-2]=$many/refused/missing/three.exe ;;
    twice) options[37]=$many/refused/one.exe ;;
    help) options+=(--help) ;;
  esac
  before=$(tree_contents "$many/refused")
  "$make_wrapper" "${options[@]}" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" = "$expected_status" ] || fail "[$problem] status $status, expected $expected_status"
  grep -q -F -- "${message//DIR/$many/refused}" "$work/stderr" ||
    fail "[$problem] expected '$message' in: $(cat "$work/stderr")"
  [ "$(tree_contents "$many/refused")" = "$before" ] || fail "[$problem] a wrapper was written"
done <<'CASES'
a usage error in one|relative|2|make-wrapper: wrapper 1 of 3: --lib-dir
a wrapper that cannot be made|no directory|1|make-wrapper: wrapper 3 of 3 (DIR/missing/three.exe): the output directory DIR/missing does not exist
two wrappers of one name|twice|2|make-wrapper: wrappers 1 and 3 both write DIR/one.exe
--help in a list|help|2|make-wrapper: wrapper 4 of 4: --help, --version and a script alone are options of a run with one wrapper
CASES

finish "all make-wrapper checks passed"
