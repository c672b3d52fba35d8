#!/usr/bin/env bash
# The README's examples, taken from it: each is the fenced block after a line
# "<!-- example: NAME -->". The Makefile and the CMake project build project/ with make-wrapper
# on PATH; their wrappers must start the programs, which find libgreet.dll only through the
# wrapper's PATH, and the programs must still be in .libs; the CMake project, with the tool's
# CMake package installed from TOOL_BUILD, with both the Makefile and the Ninja generator. The
# wrapper's source, compiled by the README's command, must give a wrapper that imports only the
# system's DLLs, carries the manifest and runs the same. Each clean then leaves nothing of ours.
# usage: examples_test.sh README PROJECT WINE MAKE_WRAPPER OBJDUMP TOOL_BUILD
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
readme=$1 project=$2 wine=$3 tool=$4 objdump=$5 tool_build=$6
make_work_dir
export PATH="${tool%/*}:$PATH"

# example NAME: the block's text, or a failed check when the README has none of that name.
example() {
  local text
  text=$(awk -v marker="<!-- example: $1 -->" '
    $0 == marker { state = 1; next }
    state == 1 && /^```/ { state = 2; next }
    state == 2 && /^```$/ { exit }
    state == 2 { print }' "$readme")
  [ -n "$text" ] || { fail "the README has no example '$1'" >&2; return 1; }
  printf '%s\n' "$text"
}

# expect_greeting DIR WRAPPER ARG LINE STATUS: the wrapper in DIR, started with ARG under Wine,
# prints LINE and ends with STATUS.
expect_greeting() {
  local dir=$1 wrapper=$2 arg=$3 line=$4 want=$5
  (cd "$dir" && run_program "$work/out" "$work/err" "$wine" "$wrapper" ${arg:+"$arg"}
   exit "$status")
  status=$?
  [ "$status" = "$want" ] || fail "$dir/$wrapper ended with $status, not $want: $(cat "$work/err")"
  [ "$(tr -d '\r' <"$work/out")" = "$line" ] ||
    fail "$dir/$wrapper printed '$(cat "$work/out")', not '$line'"
}

# built_tree NAME DIR: checks the wrappers and programs that an example made in DIR.
built_tree() {
  local name=$1 dir=$2 program
  for program in hello goodbye; do
    [ -f "$dir/.libs/$program.exe" ] || fail "$name: .libs/$program.exe is gone after the build"
  done
  expect_greeting "$dir" ./hello.exe "from $name" "hello from libgreet, from $name" 3
  expect_greeting "$dir" ./goodbye.exe "" "hello from libgreet, goodbye" 0
}

test_case=Makefile
cp -r "$project" "$work/make"
if example Makefile >"$work/make/Makefile"; then
  if make -C "$work/make" -j8 >"$work/make.log" 2>&1; then
    built_tree make "$work/make"
  else
    fail "make failed: $(cat "$work/make.log")"
  fi
fi

# cleaned NAME DIR: after a clean, DIR holds no wrapper, no program and no source of a wrapper.
cleaned() {
  local left
  left=$(find "$2" -name CMakeFiles -prune -o \
    \( -name '*.exe' -o -name 'qn-*.cpp' -o -name '*.partial' \) -printf '%P ')
  [ -z "$left" ] || fail "$1 leaves $left"
}

# The tool installed as users install it, the README's prefix standing for its own.
cmake --install "$tool_build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cannot install the tool: $(cat "$work/install.log")"
# times DIR: the times of the wrappers in DIR.
times() { stat -c '%n %y' "$1/hello.exe" "$1/goodbye.exe"; }

# Each generator with the README's call, and once with the directories given rather than found:
# only then does the script's executable list hold /usr/local/bin; and each with the README's
# wrappers made in one run, which makes a wrapper again only when its program was built again.
given='quarnel_add_wrapper(${program} LIB_DIR ${CMAKE_BINARY_DIR}/greet/.libs EXE_DIRS ${CMAKE_BINARY_DIR}/greet/.libs /usr/local/bin)'
for variant in "Unix Makefiles" Ninja "Unix Makefiles, directories given" \
  "Unix Makefiles, in one run" "Ninja, in one run"; do
  test_case="CMake, $variant"
  generator=${variant%%,*}
  dir=$work/cmake-$(printf '%s' "$variant" | tr -c 'A-Za-z' -)
  cp -r "$project" "$dir"
  call='quarnel_add_wrapper(${program})'
  [[ $variant == *given ]] && call=$given
  lists=CMakeLists.txt
  [[ $variant == *"in one run" ]] && lists="CMakeLists.txt, in one run"
  if example "$lists" | sed "s|quarnel_add_wrapper(\${program})|$call|" >"$dir/CMakeLists.txt" &&
    example "cmake commands" | sed "s|/opt/quarnel-wrapper|$work/prefix|" >"$work/cmake-commands.sh"; then
    if (cd "$dir" && PATH=${PATH#*:} CMAKE_GENERATOR=$generator bash -e "$work/cmake-commands.sh") \
      >"$work/cmake.log" 2>&1; then
      built_tree cmake "$dir/build"
      if [[ $variant == *"in one run" ]]; then
        grep -q -x -e --next "$dir"/build/CMakeFiles/greetings.quarnel/made.arguments ||
          fail "the two wrappers were not made in one run"
        before=$(times "$dir/build")
        cmake --build "$dir/build" >"$work/again.log" 2>&1 || fail "again: $(cat "$work/again.log")"
        [ "$(times "$dir/build")" = "$before" ] || fail "a build with nothing new made a wrapper"
        touch "$dir/hello.c"
        cmake --build "$dir/build" >"$work/again.log" 2>&1 || fail "again: $(cat "$work/again.log")"
        now=$(times "$dir/build")
        [ "${now#*$'\n'}" = "${before#*$'\n'}" ] || fail "goodbye.exe was made again for hello"
        [ "${now%%$'\n'*}" != "${before%%$'\n'*}" ] || fail "hello.exe was not made again"
        built_tree "cmake again" "$dir/build"
      fi
      run_program "$work/out" "$work/err" "$wine" "$dir/build/hello.exe" --qn-dump-script
      listed=no
      grep -q '/usr/local/bin' "$work/out" && listed=yes
      [ "$listed" = "$([[ $variant == *given ]] && echo yes || echo no)" ] ||
        fail "/usr/local/bin in the executable list: $listed"
      cmake --build "$dir/build" --target clean >"$work/clean.log" 2>&1 ||
        fail "clean failed: $(cat "$work/clean.log")"
      cleaned clean "$dir/build"
    else
      fail "the CMake example failed: $(cat "$work/cmake.log")"
    fi
  fi
done

test_case="the wrapper's source"
dir=$work/make
if [ -x "$dir/hello.exe" ] && example "the wrapper's source" >"$work/standalone.sh"; then
  mv "$dir/hello.exe" "$dir/hello-made.exe"
  if (cd "$dir" && PREFIX=${tool%/bin/*} bash -e "$work/standalone.sh") >"$work/cc.log" 2>&1; then
    imports=$("$objdump" -p "$dir/hello.exe" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')
    [ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "it imports $imports"
    grep -q activeCodePage "$dir/hello.exe" || fail "it carries no manifest"
    expect_greeting "$dir" ./hello.exe "again" "hello from libgreet, again" 3
  else
    fail "the README's command failed: $(cat "$work/cc.log")"
  fi
fi

test_case="Makefile clean"
rm -f "$work/make/hello-made.exe"
if make -C "$work/make" clean >"$work/clean.log" 2>&1; then
  cleaned "make clean" "$work/make"
else
  fail "make clean failed: $(cat "$work/clean.log")"
fi

finish "the README's examples build wrappers that run"
