#!/usr/bin/env bash
# The one list of the wrapper's sources, make_wrapper/emitted/amalgamation.txt, in a copy of the
# tree with one line of it dropped: the project's libraries lose that source too, and the tool's
# own build fails where it links the wrapper template from the prebuilt code, rather than
# installing a tool that can make none.
# usage: source_list_test.sh SOURCE_ROOT
set -u
# shellcheck source=../../tests/support/test_helpers.sh
source "$(dirname "$0")/../../tests/support/test_helpers.sh"
root=$1
make_work_dir

src=$work/src
mkdir -p "$src"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$src" -xf - ||
  { echo "FAIL: cannot copy the sources"; exit 1; }
dropped=launcher/program_watch.cpp
list=$src/make_wrapper/emitted/amalgamation.txt
grep -q "^$dropped " "$list" || fail "the list has no line for $dropped"
sed -i "\\|^$dropped |d" "$list"

cmake -S "$src" -B "$work/project" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  >"$work/project.log" 2>&1 || fail "configuring the project: $(cat "$work/project.log")"
commands=$work/project/compile_commands.json
grep -q '"file": "[^"]*/launcher/command_line_limit.cpp"' "$commands" ||
  fail "the library of $dropped lost its other source too"
! grep -q "\"file\": \"[^\"]*/$dropped\"" "$commands" ||
  fail "the project's libraries still compile $dropped, which the wrappers lack"

# Only the prebuilt code, which every build of the tool builds before the tool itself: the rest of
# the tool compiles none of the list.
cmake -S "$src/make_wrapper" -B "$work/tool" -DCMAKE_BUILD_TYPE=Release >"$work/tool.log" 2>&1 &&
  cmake --build "$work/tool" --target qn_wrapper_prebuilt --parallel 4 >>"$work/tool.log" 2>&1 &&
  fail "the tool's build succeeded without $dropped"
grep -q "undefined reference to .spawn_watched_and_wait" "$work/tool.log" ||
  fail "the tool's build did not fail on the missing code: $(tail -20 "$work/tool.log")"
grep -q "quarnel-wrapper/[a-z0-9_]*/wrapper-template.exe\] Error" "$work/tool.log" ||
  fail "the failing link is not the wrapper template's: $(tail -20 "$work/tool.log")"
finish "a source dropped from the list leaves the libraries and fails the tool's build"
