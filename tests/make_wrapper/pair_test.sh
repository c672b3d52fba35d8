#!/usr/bin/env bash
# A wrapper and its source change together or not at all: when a move fails, when a signal cuts
# the run off during the moves or while the compiler runs, and when two runs make one wrapper at
# once. The moves that no run can be made to fail or wait at are made to by MOVE_FAULT, preloaded.
# usage: pair_test.sh MAKE_WRAPPER MOVE_FAULT
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1 move_fault=$2
make_work_dir
tree=$work/tree
mkdir -p "$tree/.libs" "$work/tmp"
export TMPDIR=$work/tmp
for program in first second; do
  printf '#!/bin/sh\nprintf "%%s\\n" "${0##*/}"\n' >"$tree/.libs/$program.exe"
  chmod +x "$tree/.libs/$program.exe"
done

# make_twin TARGET [OPTIONS...]: makes $tree/twin for .libs/TARGET.exe; make-wrapper itself, so that a
# run in the background is the process that a signal is sent to.
make_twin() {
  local target=$1
  shift
  exec "$make_wrapper" --arch=posix-test-stand-in --program-name twin \
    --target-program "$target.exe" --lib-dir "$tree/.libs" --output "$tree/twin" "$@"
}

# with_fault FAULT DESTINATION COMMAND...: runs COMMAND with the move onto DESTINATION faulted.
with_fault() {
  QN_MOVE_FAULT=$1 QN_MOVE_FAULT_TO=$2 LD_PRELOAD=$move_fault \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "${@:3}"
}

# The program the wrapper starts, and the one its source names.
pair() {
  printf 'wrapper %s, source %s' "$(cd "$tree" && ./twin)" \
    "$(sed -n '/^    "\.\/\.libs\/qn-twin\.cpp\\000"$/{n;s/^    "\(.*\)\\000"$/\1/p;}' "$tree/.libs/qn-twin.cpp")"
}

# Nothing of a run is left beside the pair or in TMPDIR.
check_nothing_left() {
  local left
  left=$(find "$tree" -name '.*' ! -name .libs; ls -A "$work/tmp")
  [ -z "$left" ] || fail "[$1] left behind: $left"
  rm -rf "${work:?}/tmp/"* "$tree"/.twin* "$tree"/.libs/.qn-twin*
}

signal_number() { kill -l "$1"; }

(make_twin first) 2>"$work/stderr" || fail "the first wrapper: $(cat "$work/stderr")"
[ "$(pair)" = "wrapper first.exe, source first.exe" ] || fail "the first pair: $(pair)"
old=$(cat "$tree/twin" "$tree/.libs/qn-twin.cpp" | sha256sum)

# The wrapper's move fails after the source's: the old source is put back.
(with_fault fail "$tree/twin" make_twin second) 2>"$work/stderr"
status=$?
[ "$status" = 1 ] || fail "[failed move] status $status"
grep -q -F "make-wrapper: cannot move the wrapper into place as $tree/twin: Input/output error" \
  "$work/stderr" || fail "[failed move] message: $(cat "$work/stderr")"
[ "$(cat "$tree/twin" "$tree/.libs/qn-twin.cpp" | sha256sum)" = "$old" ] ||
  fail "[failed move] the pair changed: $(pair)"
check_nothing_left "failed move"

# A signal between the two moves waits until both are done.
for signal in INT TERM HUP; do
  (make_twin first) 2>"$work/stderr" || fail "[$signal] $(cat "$work/stderr")"
  (with_fault "$(signal_number "$signal")" "$tree/twin" make_twin second) 2>"$work/stderr"
  status=$?
  [ "$status" = $((128 + $(signal_number "$signal"))) ] || fail "[$signal between the moves] status $status"
  [ "$(pair)" = "wrapper second.exe, source second.exe" ] || fail "[$signal between the moves] $(pair)"
  check_nothing_left "$signal between the moves"
done

# A signal while the compiler runs ends the compiler before the run cleans up after itself, so
# that nothing the compiler would still write is left: also what it started, here a child of its
# own that writes late and ignores each of the signals, as a shell's background commands ignore
# INT and one started by nohup HUP.
cat >"$work/slow-compiler" <<'COMPILER'
#!/bin/sh
for word; do [ "${previous-}" = -o ] && output=$word; previous=$word; done
(trap '' INT TERM HUP; sleep 1; echo late >"$output") &
: >"$TMPDIR/../compiling"
wait
COMPILER
chmod +x "$work/slow-compiler"
for signal in INT TERM HUP; do
  (make_twin first) 2>"$work/stderr" || fail "[$signal] $(cat "$work/stderr")"
  rm -f "$work/compiling"
  (make_twin second --cxx "$work/slow-compiler") 2>"$work/stderr" &
  run=$!
  for ((tries = 0; tries < 3000; tries++)); do [ -e "$work/compiling" ] && break; sleep 0.01; done
  kill -s "$signal" "$run"
  wait "$run"
  status=$?
  [ "$status" = $((128 + $(signal_number "$signal"))) ] || fail "[$signal while compiling] status $status"
  sleep 1.5
  [ "$(pair)" = "wrapper first.exe, source first.exe" ] || fail "[$signal while compiling] $(pair)"
  check_nothing_left "$signal while compiling"
done

# Two runs for one wrapper with different settings: the one that moves second waits until the
# first has moved both files, so the source left is always the wrapper's. The first run holds
# between its moves until the second has ended, or has had three seconds to.
(make_twin first) 2>"$work/stderr" || fail "[two runs] $(cat "$work/stderr")"
(with_fault hold "$tree/twin" make_twin first) 2>"$work/first-stderr" &
first=$!
for ((tries = 0; tries < 3000; tries++)); do [ -e "$tree/twin.held" ] && break; sleep 0.01; done
[ -e "$tree/twin.held" ] || fail "[two runs] the first run did not reach its moves"
(make_twin second) 2>"$work/second-stderr" &
second=$!
for ((tries = 0; tries < 300; tries++)); do kill -0 "$second" 2>/dev/null || break; sleep 0.01; done
touch "$tree/twin.go"
wait "$first" || fail "[two runs] the first: $(cat "$work/first-stderr")"
wait "$second" || fail "[two runs] the second: $(cat "$work/second-stderr")"
[ "$(pair)" = "wrapper second.exe, source second.exe" ] || fail "[two runs] $(pair)"
rm -f "$tree/twin.held" "$tree/twin.go"
check_nothing_left "two runs"

finish "every pair changed together"
