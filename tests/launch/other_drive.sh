#!/usr/bin/env bash
# A build tree on a drive of its own: the test's Wine prefix gets the drive Y: for a directory of
# the test, which holds the demo's program and DLL as a build leaves them. make-wrapper, run on
# this machine with that prefix in WINEPREFIX and given the library directory in its Windows form,
# makes the wrapper; under Wine, started as Y:\roster\demo_roster.exe, it puts Y: first in PATH,
# so the program finds its DLL and runs, and the script it dumps names the tree's POSIX form.
#
# usage: other_drive.sh WINE WINEPREFIX MAKE_WRAPPER ARCH PROGRAM DLL SCRATCH
#   WINE          the build tree's wine.sh, which runs with WINEPREFIX
#   MAKE_WRAPPER  the tool, for this machine
#   ARCH          the architecture of the wrappers of this build
#   PROGRAM DLL   the demo's program and the DLL it needs
#   SCRATCH       a directory this script may fill
set -uo pipefail
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
wine=$1 prefix=$2 make_wrapper=$3 arch=$4 program=$5 dll=$6 scratch=$7

rm -rf "$scratch"
drive=$scratch/y-drive
mkdir -p "$drive/corvane/.libs" "$drive/roster/.libs"
cp "$dll" "$drive/corvane/.libs/"
cp "$program" "$drive/roster/.libs/demo_roster.exe"
link=$prefix/dosdevices/y:
rm -f "$link"
ln -s "$drive" "$link"
trap 'rm -f "$link"' EXIT

WINEPREFIX=$prefix "$make_wrapper" --arch "$arch" --program-name demo_roster \
  --lib-dir 'Y:\corvane\.libs' --exe-dir "$drive/corvane/.libs" --exe-dir /usr/local/bin \
  --output "$drive/roster/demo_roster.exe" >"$scratch/make.out" 2>"$scratch/make.err" ||
  fail "make-wrapper: $(cat "$scratch/make.err")"
[ ! -s "$scratch/make.err" ] || fail "make-wrapper said: $(cat "$scratch/make.err")"

test_case="the program finds its DLL on Y:"
expect_demo_roster "$wine" 'Y:\roster\demo_roster.exe' "$scratch"

test_case="the trace names the tree on Y:"
run_program "$scratch/trace.out" "$scratch/trace.err" "$wine" 'Y:\roster\demo_roster.exe' \
  --qn-debug ann
grep -q -F "by prepending 'Y:\\corvane\\.libs;Z:\\usr\\local\\bin;'" \
  "$scratch/trace.err" || fail "the executable list: $(grep -F prepending "$scratch/trace.err")"
grep -q -F "by prepending 'Y:\\corvane\\.libs;'" "$scratch/trace.err" ||
  fail "the library list: $(grep -F prepending "$scratch/trace.err")"

test_case="the dump names the tree's POSIX form"
run_program "$scratch/dump.out" "$scratch/dump.err" "$wine" 'Y:\roster\demo_roster.exe' \
  --qn-dump-script
[ "$status" = 0 ] || fail "status $status: $(cat "$scratch/dump.err")"
lists=$(tr -d '\r' <"$scratch/dump.out" | sed -n 's/^ *PATH="\(.*\)\$PATH"$/\1/p' | tr -d '\n')
[ "$lists" = "$drive/corvane/.libs:/usr/local/bin:$drive/corvane/.libs:" ] ||
  fail "the script's lists: $lists"

test_case=
finish "a tree on a drive of its own runs through its wrapper"
