#!/usr/bin/env bash
# Every value reaches the wrapper byte for byte, under every C++ standard and flag the wrapper's
# part may be compiled with: values that would turn into code or other text where the compiler
# reads trigraphs, another character set for the program's text, and random values in each
# option, read back through the wrapper's run, its trace and its dumped script, run and sourced.
# QN_TEST_SEED repeats a run's random values.
# usage: values_test.sh MAKE_WRAPPER
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1
make_work_dir
seed=${QN_TEST_SEED:-$RANDOM}
RANDOM=$seed
echo "random values from QN_TEST_SEED=$seed"

name_pieces=({a..z} {A..Z} {0..9} . _ + - é 日 Ю 😀)
# A directory holds no character that no Windows file name holds (" * < > ? |), but a library's
# path may, and the question marks of trigraphs with it.
dir_pieces=("${name_pieces[@]}" ' ' "'" '$' '`' '%' '!' '#' '(' ')' '[' ']' '{' '}' '&' '~' '@' '='
            ',' '^' '$(' '${')
deplib_pieces=("${dir_pieces[@]}" '?' '??/' '??=' '??(' '??-' '"' '*' '|' '<' '>' ':' ';' '\\' '\'
               '\$' '/')

# random_text PIECES...: one to twelve of the pieces, picked at random.
random_text() {
  local pieces=("$@") text='' i
  for ((i = RANDOM % 12; i >= 0; i--)); do text+=${pieces[RANDOM % ${#pieces[@]}]}; done
  printf '%s' "$text"
}

# Under trigraphs, the first would end the literal of the script's line and run the rest as
# code that ends the run at once; the second would put "#" in a library's path.
injected_deplib='??/"; [[gnu::constructor]] static void qn_injected() { __builtin_trap(); } const char* qn_tail = //'
injected_path='/x??=y??/'

for flags in -std=c++11 -std=c++14 -std=c++17 -std=c++20 -std=gnu++11 '-std=c++20 -trigraphs' \
  -fexec-charset=IBM1047; do
  test_case=$flags
  name=p$(random_text "${name_pieces[@]}")q
  target=t$(random_text "${name_pieces[@]}").exe
  version=v$(random_text "${name_pieces[@]}")1
  drive=$(printf '%s' {A..Z} | cut -c $((RANDOM % 26 + 1))):
  # Each ends in a letter: a directory name that ends in a blank is one that Windows drops.
  lib_dir=$work/$(random_text "${dir_pieces[@]}")d/.libs
  exe_dir=/$(random_text "${dir_pieces[@]}")d
  deplib=$(random_text "${deplib_pieces[@]}")
  tree=$(dirname "$lib_dir")
  mkdir -p "$lib_dir"
  printf '#!/bin/sh\nprintf "%%s\\n" "${0##*/}" "$PATH"\nexit 7\n' >"$lib_dir/$target"
  chmod +x "$lib_dir/$target"
  CXXFLAGS=$flags "$make_wrapper" --arch=posix-test-stand-in --program-name "$name" \
    --target-program "$target" --quarnel-version "$version" --drive "$drive" \
    --lib-dir "$lib_dir" --exe-dir "$exe_dir" --deplib "$injected_deplib" \
    --deplib "$injected_path" --deplib "$deplib" --output "$tree/$name" 2>"$work/stderr" ||
    { fail "not made: $(cat "$work/stderr")"; continue; }
  windows() { local path=${1//\//\\}; printf '%s%s' "$drive" "$path"; }

  # The wrapper starts the target with the directories in front of PATH, in their Windows form.
  (cd "$tree" && PATH=/usr/bin:/bin "./$name") >"$work/run" 2>"$work/stderr"
  status=$?
  expected="$target
$(windows "$lib_dir");$(windows "$exe_dir");/usr/bin:/bin"
  [ "$status" = 7 ] && [ "$(cat "$work/run")" = "$expected" ] ||
    fail "the wrapper ended with $status: $(cat "$work/run" "$work/stderr")"
  (cd "$tree" && "./$name" --qn-debug) >/dev/null 2>"$work/trace"
  grep -q -F -x -- "$name:./.libs/qn-$name.cpp:1: quarnel wrapper (Pellux quarnel) $version" \
    <(sed 's/:[0-9]*: quarnel wrapper/:1: quarnel wrapper/' "$work/trace") ||
    fail "the trace's banner: $(head -n 1 "$work/trace")"

  # Its script, run, starts the target with the directories' POSIX form, and, sourced for its
  # values, gives the version and the libraries as they were given.
  (cd "$tree" && "./$name" --qn-dump-script) >"$tree/dumped" 2>"$work/stderr" ||
    fail "no dump: $(cat "$work/stderr")"
  (cd "$tree" && PATH=/usr/bin:/bin sh ./dumped) >"$work/run" 2>"$work/stderr"
  status=$?
  expected="$target
$lib_dir:$exe_dir:/usr/bin:/bin"
  [ "$status" = 7 ] && [ "$(cat "$work/run")" = "$expected" ] ||
    fail "the dumped script ended with $status: $(cat "$work/run" "$work/stderr")"
  values=$(quarnel_install_magic='%%%MAGIC variable%%%' sh -c \
    '. "$1" && printf "%s|%s" "$generated_by_quarnel_version" "$notinst_deplibs"' sh "$tree/dumped")
  [ "$values" = "$version| $injected_deplib $injected_path $deplib" ] || fail "the script's values: $values"
done
test_case=

finish "every value arrived as it was given"
