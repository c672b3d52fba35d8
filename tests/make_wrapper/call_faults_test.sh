#!/usr/bin/env bash
# A system call of a run that fails: the run says what it was doing and the system's reason. Where
# it cannot go on, it ends with status 1, the previous wrapper and its source kept; where it can,
# it warns and makes the wrapper; either way nothing of the run is left. The calls that no run
# can be made to fail on its own are made to by CALL_FAULT, preloaded; the current directory's
# going is the system's own.
# usage: call_faults_test.sh MAKE_WRAPPER CALL_FAULT
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1 call_fault=$2
make_work_dir
tree=$work/tree here=$work/here
mkdir -p "$tree/.libs" "$here" "$work/tmp"
export TMPDIR=$work/tmp
printf '#!/bin/sh\necho ran\n' >"$tree/.libs/faulted.exe"
chmod +x "$tree/.libs/faulted.exe"
# The tool's prebuilt code in the current directory too, where a tool that cannot find its own
# file must not take it for its own.
cp -r "$(dirname "$make_wrapper")/../lib/quarnel-wrapper/posix-test-stand-in" "$here/"

# make_faulted CALL AT [OPTIONS...]: makes $tree/faulted from $here with CALL faulted at AT (none
# for "none"), or, for "cwd", from a current directory that is gone, the output named from it.
make_faulted() {
  local call=$1 at=$2 output=$tree/faulted
  shift 2
  cd "$here" || return
  if [ "$call" = cwd ]; then
    mkdir "$work/gone" && cd "$work/gone" && rmdir "$work/gone" || return
    output=faulted
  fi
  QN_CALL_FAULT=$call QN_CALL_FAULT_AT=$at LD_PRELOAD=$call_fault \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    exec "$make_wrapper" --arch=posix-test-stand-in --program-name faulted \
    --lib-dir "$tree/.libs" --output "$output" "$@"
}

pair() { cat "$tree/faulted" "$tree/.libs/qn-faulted.cpp" | sha256sum; }

(make_faulted none "") 2>"$work/stderr" || fail "the first wrapper: $(cat "$work/stderr")"
while IFS='|' read -r call at status line; do
  test_case=$call
  before=$(pair)
  (make_faulted "$call" "$at" --exe-dir "/changed/$call") >"$work/stdout" 2>"$work/stderr"
  got=$?
  [ "$got" = "$status" ] || fail "status $got: $(cat "$work/stderr")"
  [ "$(cat "$work/stderr")" = "$line" ] || fail "said: $(cat "$work/stderr")"
  if [ "$status" = 0 ]; then
    [ "$(pair)" != "$before" ] || fail "the wrapper was not made"
  else
    [ "$(pair)" = "$before" ] || fail "the pair changed"
  fi
  left=$(find "$tree" "$here" -name '.*' ! -name .libs; ls -A "$work/tmp")
  [ -z "$left" ] || fail "left behind: $left"
done <<CASES
flock||1|make-wrapper: cannot lock the directory $tree/.libs while the wrapper and its source move in: No locks available
opendir|$tree|0|make-wrapper: warning: cannot read the directory $tree, so the wrappers that earlier runs moved aside there stay: Permission denied
readlink|/proc/self/exe|1|make-wrapper: make-wrapper cannot find its own file, from which it looks for its files: No such file or directory
cwd||1|make-wrapper: cannot resolve the directory .: No such file or directory
CASES

finish "every failed call said, and nothing of its run left"
