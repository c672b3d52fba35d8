#!/usr/bin/env bash
# make-wrapper.exe, the tool for Windows, as cmake --install of this Windows build installs it,
# started from Wine's cmd for a build tree on the test prefix's own drive W:. The wrapper it
# makes finds the tree's DLL and runs its program, and its dump names the tree's POSIX form; it is
# byte for byte the wrapper that the Linux tool makes for the same tree and options, and the two
# tools refuse alike. A wrapper that is running when it is made again is moved aside, since
# Windows replaces no running program's file, and the new one takes its place; a later run
# removes the old one once it has ended.
#
# usage: windows_tool_test.sh WINE WINEPREFIX BUILD ARCH PROGRAM DLL DRIVE CYGPATH COMPILER OBJDUMP SCRATCH
#                            INTERRUPT PROBE
#   WINE          the build tree's wine.sh, which runs with WINEPREFIX
#   BUILD         this Windows build's tree, which is installed into SCRATCH/prefix
#   ARCH          the architecture of the wrappers of this build
#   PROGRAM DLL   the demo's program and the DLL it needs
#   DRIVE         the directory of the prefix's drive W:, which Wine's mount manager, reading its
#                 drives as it starts, knows only when it is there before (wine.sh --boot)
#   CYGPATH       a stand-in for MSYS2's cygpath.exe, in a directory of its own
#   COMPILER      a stand-in for the compiler of --compile
#   OBJDUMP       an objdump that reads Windows programs
#   SCRATCH       a directory this script may fill
#   INTERRUPT     a program that starts a command in a console of its own and cuts it off by one
#                 of the console's events
#   PROBE         make-wrapper.exe's seam cut off by them where they must wait
set -uo pipefail
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
wine=$1 prefix=$2 build=$3 arch=$4 program=$5 dll=$6 drive=$7 cygpath=$8 compiler=$9 objdump=${10} scratch=${11}
interrupt=${12} probe=${13}

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.out" 2>&1 ||
  { cat "$scratch/install.out"; echo "FAIL: cannot install the build"; exit 1; }
windows_tool=$(windows_path "$scratch/prefix/bin/make-wrapper.exe")
linux_tool=$scratch/prefix/bin/make-wrapper
# The system's own runtime, and nothing beside it to ship.
imports=$("$objdump" -p "$scratch/prefix/bin/make-wrapper.exe" | sed -n 's/^\tDLL Name: //p' | sort)
[ "$imports" = "$(printf '%s\n' KERNEL32.dll msvcrt.dll)" ] || fail "make-wrapper.exe imports $imports"

[ "$(readlink "$prefix/dosdevices/w:")" = "$drive" ] || fail "W: is not $drive"
# A run cut short may have left its locked directory.
[ ! -d "$drive/spelled/locked" ] || chattr -i "$drive/spelled/locked"
rm -rf "${drive:?}"/*
mkdir -p "$drive/corvane/.libs"
cp "$dll" "$drive/corvane/.libs/"
for tree in roster linux msys; do
  mkdir -p "$drive/$tree/.libs"
  cp "$program" "$drive/$tree/.libs/demo_roster.exe"
done

# Every directory in each form a user gives: Windows with either separator, and POSIX.
settings=(--arch "$arch" --program-name demo_roster --lib-dir 'W:\corvane\.libs'
          --exe-dir 'w:/corvane/.libs' --exe-dir /usr/local/bin)

# make_from_cmd OUT ERR ARGS...: runs make-wrapper.exe from Wine's cmd, its status in status.
make_from_cmd() {
  local out=$1 err=$2
  shift 2
  run_program "$out" "$err" "$wine" cmd /c "$windows_tool" "$@"
}

# dump_lists WRAPPER: the search lists that the script of the wrapper (a Windows path) puts in
# front of PATH, one after the other.
dump_lists() {
  run_program "$scratch/dump.out" "$scratch/dump.err" "$wine" "$1" --qn-dump-script
  tr -d '\r' <"$scratch/dump.out" | sed -n 's/^ *PATH="\(.*\)\$PATH"$/\1/p' | tr -d '\n'
}

test_case="made from cmd"
make_from_cmd "$scratch/make.out" "$scratch/make.err" "${settings[@]}" \
  --output 'W:\roster\demo_roster.exe'
[ "$status" = 0 ] || fail "status $status: $(cat "$scratch/make.err")"
[ ! -s "$scratch/make.err" ] || fail "make-wrapper said: $(cat "$scratch/make.err")"
[ -f "$drive/roster/.libs/qn-demo_roster.cpp" ] || fail "no .libs/qn-demo_roster.cpp"
leftovers=$(find "$drive/roster" -name '*.partial')
[ -z "$leftovers" ] || fail "work files left: $leftovers"

test_case="the wrapper finds the tree's DLL on W:"
expect_demo_roster "$wine" 'W:\roster\demo_roster.exe' "$scratch"

test_case="the dump names the tree's POSIX form"
lists=$(dump_lists 'W:\roster\demo_roster.exe')
[ "$lists" = "$drive/corvane/.libs:/usr/local/bin:$drive/corvane/.libs:" ] ||
  fail "the script's lists: $lists"

test_case="the Linux tool makes the same wrapper and source"
WINEPREFIX=$prefix "$linux_tool" "${settings[@]}" --output "$drive/linux/demo_roster.exe" \
  >"$scratch/linux.out" 2>"$scratch/linux.err" || fail "status $?: $(cat "$scratch/linux.err")"
cmp -s "$drive/linux/demo_roster.exe" "$drive/roster/demo_roster.exe" ||
  fail "the two tools' wrappers differ"
cmp -s "$drive/linux/.libs/qn-demo_roster.cpp" "$drive/roster/.libs/qn-demo_roster.cpp" ||
  fail "the two tools' sources differ"

# A drive linked by hand whose link the host's realpath, found on PATH, never resolves: the run
# stops waiting for it within its time and refuses the drive, and that realpath is ended by
# then. It takes that time, so it runs beside the checks that follow, on a drive of its own.
mkdir -p "$scratch/hanging-bin" "$scratch/hung/.libs"
printf '#!/bin/sh\necho $$ >"$0.pid"\nexec sleep 60\n' >"$scratch/hanging-bin/realpath"
chmod +x "$scratch/hanging-bin/realpath"
ln -sfn "$scratch/hung" "$prefix/dosdevices/t:"
(
  PATH=$scratch/hanging-bin:$PATH make_from_cmd "$scratch/hung.out" "$scratch/hung.err" \
    --arch "$arch" --program-name x --lib-dir 'T:\.libs' --output 'C:\x.exe'
  echo "$status" >"$scratch/hung.status"
) &
hanging=$!

# Each refusal with its status and message, from cmd; the Linux tool's alike.
test_case="refusals"
while IFS='|' read -r what expected message args; do
  read -ra words <<<"$args"
  make_from_cmd "$scratch/refused.out" "$scratch/refused.err" "${words[@]}"
  said=$(tr -d '\r' <"$scratch/refused.err")
  [ "$status" = "$expected" ] || fail "$what: status $status: $said"
  [ "$said" = "$message" ] || fail "$what: said '$said'"
  [ "$(ls "$drive/roster")" = demo_roster.exe ] || fail "$what: wrote $(ls "$drive/roster")"
done <<EOF
a program name with .exe|2|make-wrapper: --program-name is the name without .exe: give 'demo_roster' rather than 'demo_roster.exe' (see --help)|--program-name demo_roster.exe --lib-dir W:\\corvane\\.libs --output W:\\roster\\x.exe
a directory no mapping reaches|2|make-wrapper: --exe-dir has no POSIX form: no path mapping gives a POSIX form to 'Q:\\b' (by the mapping of --path-map and --drive; --path-map POSIX=WINDOWS gives one) (see --help)|--program-name x --lib-dir W:\\corvane\\.libs --exe-dir Q:\\b --path-map /w=W:\\ --output W:\\roster\\x.exe
a missing output directory|1|make-wrapper: the output directory W:\\nowhere does not exist|--program-name x --lib-dir W:\\corvane\\.libs --output W:\\nowhere\\x.exe
EOF
WINEPREFIX=$prefix "$linux_tool" --program-name demo_roster.exe --lib-dir 'W:\corvane\.libs' \
  --output "$drive/roster/x.exe" 2>"$scratch/linux-refused.err"
linux_status=$?
[ "$linux_status" = 2 ] && [ "$(cat "$scratch/linux-refused.err")" = "make-wrapper: --program-name \
is the name without .exe: give 'demo_roster' rather than 'demo_roster.exe' (see --help)" ] ||
  fail "the Linux tool: status $linux_status: $(cat "$scratch/linux-refused.err")"

# What a path names, not how it is spelled: each row's options go to both tools, which answer
# alike, status and message, and, when they make a wrapper, make the same one, whose script names
# the directory the system reaches. The spellings of .libs that the system takes for it are
# refused as an output; the spellings of a directory that the system resolves give its own.
test_case="spellings"
ln -sfn .libs "$drive/roster/libs-link"
mkdir -p "$drive/spelled"
# What stands where the output goes and is no file: a FIFO, and a device when this run may make one.
mkfifo "$drive/spelled/fifo.exe"
mknod "$drive/spelled/device.exe" c 1 3 2>/dev/null || mkfifo "$drive/spelled/device.exe"
# A directory that refuses a new file even to root, who may write anywhere else.
mkdir -p "$drive/spelled/locked"
chattr +i "$drive/spelled/locked" || fail "cannot lock $drive/spelled/locked"
wdrive=$(windows_path "$drive")
refused="make-wrapper: --output must not name a file in .libs, where the programs and the \
wrappers' sources are:"
# Fields are separated by ^, since messages hold |.
while IFS='^' read -r what expected message posix_lists args; do
  eval "words=($args)"
  rm -f "$drive/spelled/x.exe" "$drive/spelled/linux.exe"
  make_from_cmd "$scratch/spelled.out" "$scratch/spelled.err" --arch "$arch" --program-name x \
    "${words[@]}"
  said=$(tr -d '\r' <"$scratch/spelled.err" | grep -v '^make-wrapper: warning: the program ')
  [ "$status" = "$expected" ] || fail "$what: status $status: $said"
  [ "$said" = "$message" ] || fail "$what: said '$said'"
  [ "$expected" = 0 ] && cp "$drive/spelled/x.exe" "$drive/spelled/windows.exe"
  WINEPREFIX=$prefix "$linux_tool" --arch "$arch" --program-name x "${words[@]}" \
    >"$scratch/linux.out" 2>"$scratch/linux.err"
  linux_status=$?
  # The Linux tool names the paths it writes in POSIX form.
  linux_said=$(grep -v '^make-wrapper: warning: the program ' "$scratch/linux.err" |
    sed "s|$drive/spelled/|W:\\\\spelled\\\\|g")
  [ "$linux_status" = "$expected" ] && [ "$linux_said" = "$message" ] ||
    fail "$what: the Linux tool: status $linux_status: $linux_said"
  [ "$expected" = 0 ] || continue
  cmp -s "$drive/spelled/x.exe" "$drive/spelled/windows.exe" || fail "$what: the two tools' wrappers differ"
  lists=$(dump_lists 'W:\spelled\x.exe')
  [ "$lists" = "$posix_lists" ] || fail "$what: the script's lists: $lists"
done <<ROWS
an output in .LIBS^2^$refused 'W:\\roster\\.LIBS\\x.exe' (see --help)^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\roster\\.LIBS\\x.exe'
an output in .Libs\\.^2^$refused 'W:\\roster\\.Libs\\.\\x.exe' (see --help)^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\roster\\.Libs\\.\\x.exe'
an output through a link to .libs^2^$refused 'W:\\roster\\libs-link\\x.exe' (see --help)^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\roster\\libs-link\\x.exe'
an output in .libs, a separator doubled^2^$refused 'W:\\roster\\.libs\\\\x.exe' (see --help)^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\roster\\.libs\\\\x.exe'
an output in .libs by another drive^2^$refused '$wdrive\\roster\\.libs\\x.exe' (see --help)^^--lib-dir 'W:\\corvane\\.libs' --output '$wdrive\\roster\\.libs\\x.exe'
a directory in another case than the disk's^0^^$drive/corvane/.libs:$drive/corvane/.libs:^--lib-dir 'W:\\CORVANE\\.LIBS' --output 'W:\\spelled\\x.exe'
.. in a directory^0^^$drive/corvane/.libs:$drive/corvane/.libs:^--lib-dir 'W:\\absent\\..\\corvane\\.libs' --output 'W:\\spelled\\x.exe'
a directory by another drive^0^^$drive/corvane/.libs:$drive/corvane/.libs:^--lib-dir '$wdrive\\corvane\\.libs' --output 'W:\\spelled\\x.exe'
a directory in POSIX form^0^^$drive/corvane/.libs:$drive/corvane/.libs:^--lib-dir $drive/corvane/.libs --output 'W:\\spelled\\x.exe'
a directory that Windows cannot name^2^make-wrapper: --lib-dir names a directory that Windows cannot name: 'a*b' holds '*', which no Windows file name holds (none holds " * : < > ? | or a backslash) (see --help)^^--lib-dir 'W:\\a*b\\.libs' --output 'W:\\spelled\\x.exe'
an output in a directory that refuses files^1^make-wrapper: cannot write to the output directory W:\\spelled\\locked^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\spelled\\locked\\x.exe'
an output that is a FIFO^1^make-wrapper: the output W:\\spelled\\fifo.exe is not a regular file, and make-wrapper replaces nothing but an earlier wrapper and its source: remove it, or make the wrapper elsewhere^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\spelled\\fifo.exe'
an output that is a device (or a FIFO)^1^make-wrapper: the output W:\\spelled\\device.exe is not a regular file, and make-wrapper replaces nothing but an earlier wrapper and its source: remove it, or make the wrapper elsewhere^^--lib-dir 'W:\\corvane\\.libs' --output 'W:\\spelled\\device.exe'
a directory name ending in a dot^2^make-wrapper: --lib-dir names a directory that Windows cannot name: 'dir.' ends in a dot or a blank, which Windows drops, to name another or none (see --help)^^--lib-dir 'W:\\dir.\\.libs' --output 'W:\\spelled\\x.exe'
ROWS
rm -f "$drive/roster/libs-link"
chattr -i "$drive/spelled/locked"
rm -rf "$drive/spelled"

# Runs at once on one output named two ways, by its drive and through Z:, wait for each other:
# the lock is the directory's, whatever names it.
test_case="runs at once, one output named two ways"
for round in $(seq 1 30); do
  racing=()
  for spelled in 'W:\roster\demo_roster.exe' "$wdrive\\roster\\demo_roster.exe"; do
    "$wine" "$scratch/prefix/bin/make-wrapper.exe" "${settings[@]}" --output "$spelled" \
      >/dev/null 2>>"$scratch/race.err" &
    racing+=($!)
  done
  wait "${racing[@]}"
done
[ ! -s "$scratch/race.err" ] || fail "said: $(sort -u "$scratch/race.err" | head -n 5)"
[ -z "$(find "$drive/roster" -name '*.partial')" ] || fail "work files left"

# Inside MSYS2 (MSYSTEM set), the POSIX paths of its shell, which its cygpath maps.
test_case="inside MSYS2, its cygpath"
MSYSTEM=MINGW64 WINEPATH=$(windows_path "$(dirname "$cygpath")") make_from_cmd \
  "$scratch/msys.out" "$scratch/msys.err" --arch "$arch" --program-name demo_roster \
  --lib-dir /w/corvane/.libs --exe-dir /w/corvane/.libs --output /w/msys/demo_roster.exe
[ "$status" = 0 ] && [ ! -s "$scratch/msys.err" ] ||
  fail "status $status: $(cat "$scratch/msys.err")"
lists=$(dump_lists 'W:\msys\demo_roster.exe')
[ "$lists" = "/w/corvane/.libs:/w/corvane/.libs:" ] || fail "the script's lists: $lists"
run_program "$scratch/msys-run.out" "$scratch/msys-run.err" "$wine" 'W:\msys\demo_roster.exe' ann
[ "$status" = 1 ] || fail "the wrapper: status $status: $(cat "$scratch/msys-run.err")"

# A share, which only the user's mapping reaches; the tree's drive by a mapping of its own.
test_case="a UNC directory by --path-map"
make_from_cmd "$scratch/unc.out" "$scratch/unc.err" --arch "$arch" --program-name demo_roster \
  --lib-dir '\\server\share\b\.libs' --path-map '/srv=\\server\share' --path-map "$drive=W:\\" \
  --output 'W:\roster\unc.exe'
[ "$status" = 0 ] || fail "status $status: $(cat "$scratch/unc.err")"
[ "$(tr -d '\r' <"$scratch/unc.err")" = "make-wrapper: warning: the library directory \
\\\\server\\share\\b\\.libs (--lib-dir) does not exist" ] || fail "said: $(cat "$scratch/unc.err")"
lists=$(dump_lists 'W:\roster\unc.exe')
[ "$lists" = "/srv/b/.libs:/srv/b/.libs:" ] || fail "the script's lists: $lists"

# --compile runs the compiler with the words of its command as a program reads them (an output
# in a directory with a blank, a flag with quotes and backslashes), and without the variables
# kept from compilers; one that fails leaves nothing behind.
test_case="--compile"
compile_settings=(--arch "$arch" --program-name demo_roster --lib-dir 'W:\corvane\.libs'
                  --compile --cxx "$(windows_path "$compiler")")
mkdir -p "$drive/compiled dir"
CPATH='W:\include' CXXFLAGS='-DQ=\"x\"' make_from_cmd "$scratch/compile.out" \
  "$scratch/compile.err" "${compile_settings[@]}" --output 'W:\compiled dir\demo_roster.exe'
[ "$status" = 0 ] || fail "status $status: $(cat "$scratch/compile.err")"
words=$(tr -d '\r' <"$drive/compiled dir/demo_roster.exe")
grep -q -x -F -e '-DQ=\"x\"' <<<"$words" || fail "the compiler was given: $words"
STAND_IN_STATUS=3 make_from_cmd "$scratch/failed.out" "$scratch/failed.err" \
  "${compile_settings[@]}" --output 'W:\compiled dir\failed.exe'
said=$(tr -d '\r' <"$scratch/failed.err" | grep -v '^make-wrapper: warning: ' | head -n 1)
[ "$status" = 1 ] &&
  [[ "$said" == "make-wrapper: compiling the wrapper W:\compiled dir\failed.exe failed with status 3: "* ]] ||
  fail "a failed compile: status $status: $said"
[ "$(ls -A "$drive/compiled dir")" = "$(printf '%s\n' .libs demo_roster.exe)" ] ||
  fail "left in the output directory: $(ls -A "$drive/compiled dir")"

# Each of the console's events while the compiler runs: the run ends the compiler and the child
# it started, which would write the wrapper's work file late and take no Ctrl-C, then removes
# every file of its own. Nothing else is left, in the tree or in the temporary directory: in an
# empty directory, not the .libs the run made, and over a pair made before, which is as it was.
mkdir -p "$drive/cut-new" "$drive/cut-over"
make_from_cmd "$scratch/cut.out" "$scratch/cut.err" "${compile_settings[@]}" \
  --output 'W:\cut-over\demo_roster.exe'
[ "$status" = 0 ] || fail "the pair before: status $status: $(cat "$scratch/cut.err")"
# state_of DIR: what DIR holds, every directory and the checksum of every file.
state_of() {
  (cd "$1" && find . -mindepth 1 -type d | sort && find . -type f -exec sha256sum {} + | sort)
}
temporary=$(find "$prefix/drive_c/users" -name 'make-wrapper.*')
for tree in cut-new cut-over; do
  before=$(state_of "$drive/$tree")
  cp -a "$drive/$tree" "$scratch/$tree.before"
  for event in ctrl-c ctrl-break close; do
    test_case="$event while compiling in $tree"
    rm -f "$scratch/compiling"
    STAND_IN_HOLD=$(windows_path "$scratch/compiling") run_program "$scratch/cut.out" \
      "$scratch/cut.err" "$wine" "$interrupt" "$event" "$(windows_path "$scratch/compiling")" \
      "$windows_tool ${compile_settings[*]} --output W:\\$tree\\demo_roster.exe"
    [ "$status" = 0 ] && [ "$(tr -d '\r' <"$scratch/cut.out")" = "ended C000013A" ] ||
      fail "status $status: $(cat "$scratch/cut.out" "$scratch/cut.err")"
    [ "$(state_of "$drive/$tree")" = "$before" ] ||
      fail "the tree: $(diff <(echo "$before") <(state_of "$drive/$tree"))"
    left=$(comm -13 <(echo "$temporary") <(find "$prefix/drive_c/users" -name 'make-wrapper.*'))
    [ -z "$left" ] || fail "left: $left"
    # What a failed row left fails no other.
    rm -rf "${drive:?}/$tree" $left
    cp -a "$scratch/$tree.before" "$drive/$tree"
  done
done
test_case=
rm -rf "$drive/cut-new" "$drive/cut-over"

# Each event waits for what must not be cut in two, then cleans up; and, while a work file is
# being written, until it is closed, since Windows removes no open file.
for event in ctrl-c ctrl-break close; do
  for moment in held open; do
    test_case="$event while $moment"
    rm -rf "$scratch/probe"
    mkdir -p "$scratch/probe"
    run_program "$scratch/probe.out" "$scratch/probe.err" "$wine" "$probe" "$event" "$moment" \
      "$(windows_path "$scratch/probe")"
    [ "$status" = 0 ] || fail "status $status: $(cat "$scratch/probe.out" "$scratch/probe.err")"
  done
done
test_case=
rm -rf "$scratch/probe"

# The previous wrapper runs: a program that runs the commands of its standard input until it ends.
test_case="made again while the previous wrapper runs"
cp "$prefix/drive_c/windows/system32/cmd.exe" "$drive/roster/demo_roster.exe"
mkfifo "$scratch/input"
"$wine" 'W:\roster\demo_roster.exe' <"$scratch/input" >/dev/null 2>&1 &
running=$!
exec 3>"$scratch/input"
# Under way once it has run a command: one that leaves a file.
echo "echo.>\"$(windows_path "$scratch/under-way")\"" >&3
for ((waited = 0; waited < 300; waited++)); do
  [ -e "$scratch/under-way" ] && break
  sleep 0.1
done
[ -e "$scratch/under-way" ] || fail "the previous wrapper has not run its command"
make_from_cmd "$scratch/again.out" "$scratch/again.err" "${settings[@]}" \
  --output 'W:\roster\demo_roster.exe'
[ "$status" = 0 ] || fail "status $status: $(cat "$scratch/again.err")"
aside=$(find "$drive/roster" -maxdepth 1 -name '.demo_roster.exe.*.old')
grep -q -F "make-wrapper: warning: the previous W:\\roster\\demo_roster.exe is running, so it \
was moved aside as W:\\roster\\$(basename "$aside"), which may be removed once it has ended" \
  "$scratch/again.err" || fail "the warning: $(cat "$scratch/again.err")"
cmp -s "$aside" "$prefix/drive_c/windows/system32/cmd.exe" || fail "moved aside: '$aside'"
cmp -s "$drive/linux/demo_roster.exe" "$drive/roster/demo_roster.exe" ||
  fail "the new wrapper is not in place"
run_program "$scratch/run2.out" "$scratch/run2.err" "$wine" 'W:\roster\demo_roster.exe' ann
[ "$status" = 1 ] || fail "the new wrapper: status $status: $(cat "$scratch/run2.err")"
# A later run leaves the old wrapper while it runs, and removes it once it has ended.
make_from_cmd "$scratch/again.out" "$scratch/again.err" "${settings[@]}" \
  --output 'W:\roster\demo_roster.exe'
[ "$status" = 0 ] && [ -f "$aside" ] || fail "a later run while it runs: status $status, $aside gone"
exec 3>&-
wait "$running"
make_from_cmd "$scratch/again.out" "$scratch/again.err" "${settings[@]}" \
  --output 'W:\roster\demo_roster.exe'
[ "$status" = 0 ] || fail "a later run once it has ended: status $status: $(cat "$scratch/again.err")"
[ -z "$(find "$drive/roster" -maxdepth 1 -name '.demo_roster.exe.*')" ] ||
  fail "a later run left $(find "$drive/roster" -maxdepth 1 -name '.demo_roster.exe.*')"

# Drives linked by hand while Wine's server runs, which its mount manager, having read the links
# as it started, gives as they stood (W:, linked anew) or not at all (V:, a relative link through
# a symbolic link): Wine's file calls reach the directories they link to now, and so does the
# tool, whose lists name them as the Linux tool's do. A link to nothing (U:) is refused.
test_case="drives linked by hand while Wine's server runs"
mkdir -p "$scratch/linked/.libs" "$scratch/handmade/lib/.libs" "$scratch/handmade/out"
ln -sfn handmade "$scratch/handmade-link"
ln -sfn "$scratch/linked" "$prefix/dosdevices/w:"
ln -sfn "$(realpath --relative-to="$prefix/dosdevices" "$scratch/handmade-link")" \
  "$prefix/dosdevices/v:"
ln -sfn "$scratch/nothing" "$prefix/dosdevices/u:"
linked=(--arch "$arch" --program-name x --lib-dir 'V:\lib\.libs' --exe-dir 'W:\.libs')
make_from_cmd "$scratch/linked.out" "$scratch/linked.err" "${linked[@]}" --output 'V:\out\x.exe'
said=$(tr -d '\r' <"$scratch/linked.err")
[ "$status" = 0 ] || fail "status $status: $said"
lists=$(dump_lists 'V:\out\x.exe')
linked_lists=$scratch/linked/.libs:$scratch/handmade/lib/.libs:
[ "$lists" = "$linked_lists" ] || fail "the script's lists: $lists"
WINEPREFIX=$prefix "$linux_tool" "${linked[@]}" --output "$scratch/handmade/out/linux.exe" \
  >"$scratch/linux.out" 2>"$scratch/linux.err" || fail "the Linux tool: $(cat "$scratch/linux.err")"
[ "$(dump_lists 'V:\out\linux.exe')" = "$lists" ] ||
  fail "the Linux tool's lists: $(dump_lists 'V:\out\linux.exe')"
make_from_cmd "$scratch/dangling.out" "$scratch/dangling.err" --arch "$arch" --program-name x \
  --lib-dir 'U:\.libs' --output 'V:\out\x.exe'
said=$(tr -d '\r' <"$scratch/dangling.err")
[ "$status" = 2 ] && [ "$said" = "make-wrapper: --lib-dir has no POSIX form: no path mapping \
gives a POSIX form to 'U:\.libs' (by the drives of the Wine prefix $prefix; --path-map \
POSIX=WINDOWS gives one) (see --help)" ] || fail "a link to nothing: status $status: $said"
# A realpath on PATH that answers another directory than the one Wine reaches is not taken.
mkdir -p "$scratch/lying-bin"
printf '#!/bin/sh\nprintf "/\\0"\n' >"$scratch/lying-bin/realpath"
chmod +x "$scratch/lying-bin/realpath"
PATH=$scratch/lying-bin:$PATH make_from_cmd "$scratch/lying.out" "$scratch/lying.err" \
  "${linked[@]}" --output 'V:\out\x.exe'
said=$(tr -d '\r' <"$scratch/lying.err")
[ "$status" = 2 ] && [ "$said" = "make-wrapper: --lib-dir has no POSIX form: no path mapping \
gives a POSIX form to 'V:\lib\.libs' (by the drives of the Wine prefix $prefix; --path-map \
POSIX=WINDOWS gives one) (see --help)" ] || fail "a realpath that answers /: status $status: $said"
ln -sfn "$drive" "$prefix/dosdevices/w:"
rm -f "$prefix/dosdevices/v:" "$prefix/dosdevices/u:"

test_case="a realpath that never answers"
wait "$hanging"
rm -f "$prefix/dosdevices/t:"
said=$(tr -d '\r' <"$scratch/hung.err")
[ "$(cat "$scratch/hung.status")" = 2 ] && [ "$said" = "make-wrapper: --lib-dir has no POSIX \
form: no path mapping gives a POSIX form to 'T:\.libs' (by the drives of the Wine prefix $prefix; \
--path-map POSIX=WINDOWS gives one) (see --help)" ] ||
  fail "status $(cat "$scratch/hung.status"): $said"
hung=$(cat "$scratch/hanging-bin/realpath.pid" 2>/dev/null) || fail "no realpath was asked"
# It is ended as the run stops waiting, or a moment after.
for _ in {1..50}; do kill -0 "$hung" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$hung" 2>/dev/null || { fail "the realpath still runs"; kill "$hung"; }

test_case=
finish "make-wrapper.exe from cmd makes wrappers for a tree on its own drive"
