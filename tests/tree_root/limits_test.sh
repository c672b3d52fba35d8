#!/usr/bin/env bash
# The lists that a wrapper of a moved tree resolves meet PATH's limit as they are resolved: the
# host's stand-in wrapper of a tree copied deeper, started with a caller's PATH that leaves room
# for its resolved executable list and not for both, keeps the library list out, and names the
# size of the value that the resolved lists would have made; one character less and both go in.
# usage: limits_test.sh MAKE_WRAPPER
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1
make_work_dir
limit=131072  # the host's stand-in's limit on one variable's NAME=value and its terminator

top=$work/t
mkdir -p "$top/lib/.libs" "$top/roster/.libs"
cp "$(type -P true)" "$top/roster/.libs/show.exe"
"$make_wrapper" --arch posix-test-stand-in --program-name show --tree-root "$top" \
  --lib-dir "$top/lib/.libs" --exe-dir "$top/lib/.libs" --exe-dir /usr/local/bin \
  --output "$top/roster/show.exe" >"$work/make.out" 2>&1 || fail "make-wrapper: $(cat "$work/make.out")"
deep=$work/deeper/and/deeper/t
mkdir -p "$(dirname "$deep")"
cp -a "$top" "$deep"

# run_with_path PATH_VALUE: the deep copy's traced run with the caller's PATH, its trace in
# $work/trace.
run_with_path() {
  env PATH="$1" "$deep/roster/show.exe" --qn-debug 2>"$work/trace"
  status=$?
}
prepended() { sed -n "s/.*($1) modifying 'PATH' by prepending '\\(.*\\)'\$/\\1/p" "$work/trace"; }

run_with_path /bin
[ "$status" = 0 ] || fail "status $status: $(cat "$work/trace")"
exe_list=$(prepended qn_update_exe_path)
lib_list=$(prepended qn_update_lib_path)
# Both lists as the copy resolves them: its own directory in front of the tree's.
[ "$lib_list" = "$deep/roster/..\\lib\\.libs;" ] || fail "the library list: $lib_list"
[ "$exe_list" = "$deep/roster/..\\lib\\.libs;Z:\\usr\\local\\bin;" ] ||
  fail "the executable list: $exe_list"

# The library list's value: itself, the executable list, then the caller's PATH; with PATH= and
# its terminator, one over the limit.
caller_length=$((limit + 1 - 6 - ${#lib_list} - ${#exe_list}))
caller=/$(head -c $((caller_length - 1)) /dev/zero | tr '\0' p)
test_case="a PATH with room for the resolved executable list alone"
run_with_path "$caller"
grep -q -F "(qn_setenv) 'PATH' not changed: $((limit + 1)) characters, over the limit of $limit" \
  "$work/trace" || fail "no refusal of $((limit + 1)) characters: $(grep -F "not changed" "$work/trace")"
grep -q -F "(update_search_paths) 'PATH' goes on without the library directories in front" \
  "$work/trace" || fail "the library list was not left out"
[ "$(grep -c -F "not changed" "$work/trace")" = 1 ] || fail "the executable list was refused too"

test_case="a PATH with room for both resolved lists"
run_with_path "${caller%p}"
! grep -q -F "not changed" "$work/trace" || fail "refused: $(grep -F "not changed" "$work/trace")"

test_case=
finish "the resolved lists meet PATH's limit as resolved"
