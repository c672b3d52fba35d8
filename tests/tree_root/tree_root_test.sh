#!/usr/bin/env bash
# A build tree that is copied and moved takes its wrappers along. The first tree lies at a path
# with blanks and letters beyond ASCII; its wrappers are made with --tree-root, one stamped and
# one compiled (deeper in the tree), beside a wrapper made without it. The tree is copied with
# cp -a to another directory and to another drive of the test's Wine prefix (X:), and the first
# tree's DLL is then changed: each copy's wrappers must start the program with the copy's own DLL,
# which names itself, and trace each directory they resolved; the first tree's wrappers, where
# they were made, trace none. The script a copy's wrapper carries, run on this machine by each
# shell with the report fixture behind it, puts the copy's directories in front of PATH, from a
# place whose name holds every character the shells' quoting must keep. Then the first tree is
# moved and the old one is gone: its wrappers run, where the one made without --tree-root fails
# to find the DLL (0xC0000135). Last, a copy near the path limits.
#
# usage: tree_root_test.sh WINE WINEPREFIX MAKE_WRAPPER ARCH PROGRAM DLL CHANGED_DLL START_AS
#                          REPORT_HOST SCRATCH
#   WINE           the build tree's wine.sh, which runs with WINEPREFIX
#   MAKE_WRAPPER   the tool, for this machine
#   ARCH           the architecture of the wrappers of this build
#   PROGRAM        the tree's program, which prints what its DLL names
#   DLL            the tree's DLL, libtreename.dll, which names "tree" and the file it was loaded from
#   CHANGED_DLL    the same DLL naming "changed"
#   START_AS       the start_as fixture (prints a Windows program's whole exit code)
#   REPORT_HOST    the report fixture built for this machine
#   SCRATCH        a directory this script may fill
set -uo pipefail
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
wine=$1 prefix=$2 make_wrapper=$3 arch=$4 program=$5 dll=$6 changed_dll=$7 start_as=$8
report_host=$9 scratch=${10}

rm -rf "$scratch"
mkdir -p "$scratch"
drive=$scratch/x-drive
mkdir -p "$drive"
link=$prefix/dosdevices/x:
rm -f "$link"
ln -s "$drive" "$link"
trap 'rm -f "$link"' EXIT

# The two wrappers of each tree made by --tree-root, as WRAPPER_DIR relative to the top.
wrappers=(roster deep/er)

# make_tree TOP: the tree as a build leaves it, with the DLL in lib/.libs and the program in each
# wrapper's .libs; roster/show_tree.exe stamped, deep/er/show_tree.exe compiled, and
# roster/plain.exe made without --tree-root.
make_tree() {
  local top=$1 dir options
  mkdir -p "$top/lib/.libs"
  cp "$dll" "$top/lib/.libs/"
  for dir in "${wrappers[@]}" plain; do
    local name=show_tree
    [ "$dir" = plain ] && dir=roster name=plain
    mkdir -p "$top/$dir/.libs"
    cp "$program" "$top/$dir/.libs/$name.exe"
    options=(--arch "$arch" --program-name "$name" --lib-dir "$top/lib/.libs"
             --exe-dir "$top/lib/.libs" --exe-dir /usr/local/bin --output "$top/$dir/$name.exe")
    [ "$name" = show_tree ] && options+=(--tree-root "$top")
    [ "$dir" = deep/er ] && options+=(--compile)
    WINEPREFIX=$prefix "$make_wrapper" "${options[@]}" >"$scratch/make.out" 2>"$scratch/make.err" ||
      fail "make-wrapper for $dir: $(cat "$scratch/make.err")"
  done
}

# The POSIX form, without "." or "..", of a Windows path under Z: or X:.
posix_of() {
  local path=$1
  case $path in
    Z:*) path=${path#Z:} ;;
    X:*) path=$drive${path#X:} ;;
  esac
  realpath -m -- "${path//\\//}"
}

# expect_own WRAPPER VALUE TOP: the wrapper (a Windows path) starts the program with the DLL of
# the tree at TOP, which names VALUE.
expect_own() {
  local wrapper=$1 value=$2 top=$3 out
  run_program "$scratch/run.out" "$scratch/run.err" env PATH=/usr/bin:/bin "$wine" "$wrapper"
  [ "$status" = 0 ] || { fail "$wrapper: status $status: $(cat "$scratch/run.err")"; return; }
  out=$(tr -d '\r' <"$scratch/run.out")
  [ "${out%% *}" = "$value" ] || fail "$wrapper: the DLL names ${out%% *}, not $value"
  [ "$(posix_of "${out#* }")" = "$(realpath -m -- "$top/lib/.libs/libtreename.dll")" ] ||
    fail "$wrapper loaded ${out#* }, not the DLL of $top"
}

# expect_placed WRAPPER DIRS...: the traced wrapper names each of DIRS (Windows paths), and
# nothing else, as resolved from its place: once for each list that holds it.
expect_placed() {
  local wrapper=$1 expected="" dir
  shift
  for dir in "$@"; do expected+="(place_tree_list) from the wrapper's place: $dir"$'\n'; done
  run_program "$scratch/trace.out" "$scratch/trace.err" "$wine" "$wrapper" --qn-debug
  [ "$status" = 0 ] || fail "$wrapper --qn-debug: status $status"
  local placed
  placed=$(tr -d '\r' <"$scratch/trace.err" | sed -n 's/^[^ ]*: \((place_tree_list) .*\)$/\1/p')
  [ "$placed" = "${expected%$'\n'}" ] || fail "$wrapper traced: $placed"
}

first="$scratch/a tree Юникод é"
make_tree "$first"
win_first=$(windows_path "$first")

test_case="the first tree, where its wrappers were made"
for dir in "${wrappers[@]}"; do
  expect_own "$win_first\\${dir//\//\\}\\show_tree.exe" tree "$first"
  expect_placed "$win_first\\${dir//\//\\}\\show_tree.exe"
done

copy=$scratch/copy
cp -a "$first" "$copy"
cp -a "$first" "$drive/t"
cp "$changed_dll" "$first/lib/.libs/libtreename.dll"

test_case="a copy in another directory"
expect_own "$(windows_path "$copy")\\roster\\show_tree.exe" tree "$copy"
expect_own "$(windows_path "$copy")\\deep\\er\\show_tree.exe" tree "$copy"
lib_dir="$(windows_path "$copy")\\roster\\..\\lib\\.libs"
expect_placed "$(windows_path "$copy")\\roster\\show_tree.exe" "$lib_dir" "$lib_dir"
lib_dir="$(windows_path "$copy")\\deep\\er\\..\\..\\lib\\.libs"
expect_placed "$(windows_path "$copy")\\deep\\er\\show_tree.exe" "$lib_dir" "$lib_dir"

test_case="a copy on another drive"
expect_own 'X:\t\roster\show_tree.exe' tree "$drive/t"
expect_own 'X:\t\deep\er\show_tree.exe' tree "$drive/t"
expect_placed 'X:\t\roster\show_tree.exe' 'X:\t\roster\..\lib\.libs' 'X:\t\roster\..\lib\.libs'

test_case="the first tree with its DLL changed"
expect_own "$win_first\\roster\\show_tree.exe" changed "$first"

# The script, from a copy of the copy whose place the shells must quote: blanks, quotes, a
# backslash-free dollar and backquote, letters beyond ASCII. Its program is the report fixture.
host_top="$scratch/q 'a' \"b\" \$HOME \`c\` * é"
cp -a "$copy" "$host_top"
for dir in "${wrappers[@]}"; do
  test_case="the carried script of $dir"
  run_program "$host_top/$dir/show_tree" "$scratch/dump.err" "$wine" \
    "$(windows_path "$copy")\\${dir//\//\\}\\show_tree.exe" --qn-dump-script
  [ "$status" = 0 ] || fail "dump: status $status: $(cat "$scratch/dump.err")"
  cp "$report_host" "$host_top/$dir/.libs/show_tree.exe"
done
for shell in dash bash zsh "busybox sh" mksh; do
  command -v "${shell%% *}" >/dev/null || { echo "skipped: no ${shell%% *}"; continue; }
  for dir in "${wrappers[@]}"; do
    test_case="the carried script in $shell, from $dir"
    rm -f "$scratch/script.report"
    # shellcheck disable=SC2086 # "busybox sh" is two words
    run_program "$scratch/script.out" "$scratch/script.err" env PATH=/usr/bin:/bin \
      REPORT_FILE="$scratch/script.report" $shell "$host_top/$dir/show_tree" x
    [ "$status" = 0 ] || { fail "status $status: $(cat "$scratch/script.err")"; continue; }
    libs=$host_top/lib/.libs
    [ "$(report_item "$scratch/script.report" "env PATH")" = "$libs:$libs:/usr/local/bin:/usr/bin:/bin" ] ||
      fail "PATH is $(report_item "$scratch/script.report" "env PATH")"
  done
done

moved=$scratch/moved
mv "$first" "$moved"
test_case="the first tree moved, the old one gone"
expect_own "$(windows_path "$moved")\\roster\\show_tree.exe" changed "$moved"
expect_own "$(windows_path "$moved")\\deep\\er\\show_tree.exe" changed "$moved"
run_program "$scratch/plain.out" "$scratch/plain.err" "$wine" "$start_as" -- \
  "$(windows_path "$moved")\\roster\\plain.exe"
[ "$(tr -d '\r' <"$scratch/plain.out" | tail -n 1)" = "exit-code 3221225781" ] ||
  fail "the wrapper made without --tree-root: $(cat "$scratch/plain.out" "$scratch/plain.err")"

# Deeper, near the limits: the wrapper's Windows path takes 250 of its 259 characters, and its
# program and the DLL through the wrapper's place still more.
test_case="a copy moved deeper, near the path limits"
deep=$scratch/deep
wrapper_tail='\roster\show_tree.exe'
while [ $(( ${#deep} + 2 + ${#wrapper_tail} )) -lt 247 ]; do deep+=/d; done
deep+=/e
while [ $(( ${#deep} + 2 + ${#wrapper_tail} )) -lt 250 ]; do deep+=e; done
mkdir -p "$(dirname "$deep")"
cp -a "$copy" "$deep"
[ $(( ${#deep} + 2 + ${#wrapper_tail} )) = 250 ] || fail "the deep wrapper's path is not 250 long"
expect_own "$(windows_path "$deep")$wrapper_tail" tree "$deep"

test_case=
finish "each tree's wrappers and scripts start its program with its own libraries"
