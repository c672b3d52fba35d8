#!/usr/bin/env bash
# Wine prefixes as users leave them, odd ones, each row a prefix of its own made in a directory of
# the test from the files of the build tree's prefix (which Wine then never boots again), with its
# drive links as the row says. Both tools are given one directory, in Windows or POSIX form: the
# Linux tool with the prefix in WINEPREFIX, make-wrapper.exe running in it. They must answer
# alike, status and message, and make the same wrapper. That wrapper, run in the prefix, puts its
# Windows form of the directory first in PATH, and its program makes a marker file there by Wine's
# own file calls: the marker must be in the directory that the script's POSIX form names, and that
# directory must be, by identity, the one the row means. A row that the tools refuse is one where
# Wine's file calls reach no directory either.
#
# usage: odd_prefixes_test.sh WINE WINEPREFIX ARCH LINUX_TOOL WINDOWS_TOOL MARKER SCRATCH
#   WINE          the build tree's wine.sh, which runs in QN_OTHER_WINEPREFIX when it is set
#   WINEPREFIX    the build tree's prefix, whose files each row's prefix copies
#   ARCH          the architecture of the wrappers of this build
#   LINUX_TOOL    make-wrapper, WINDOWS_TOOL make-wrapper.exe, each with its files beside it
#   MARKER        a Windows program that makes the file qn-marker in the first directory of PATH,
#                 or in the one directory given, and says a path's short name
#   SCRATCH       a directory this script may fill
set -uo pipefail
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
wine=$1 prefix=$2 arch=$3 linux_tool=$4 windows_tool=$5 marker=$6 scratch=$7

rm -rf "$scratch"
mkdir -p "$scratch"

# new_prefix DIR: a prefix at DIR of the build tree's prefix's registry, its C: the build tree's
# drive_c and its Z: the root; its server starts with its first program.
new_prefix() {
  mkdir -p "$1/dosdevices"
  cp "$prefix"/*.reg "$prefix/.update-timestamp" "$1/"
  ln -s "$prefix/drive_c" "$1/dosdevices/c:"
  ln -s / "$1/dosdevices/z:"
}

# set_up_row KEY: the row's prefix in $scratch/KEY, its WINEPREFIX into row_prefix, and its
# directories, each lib/.libs below a drive; where Wine reads a link otherwise than by its text,
# a decoy lib/.libs stands where the text alone would lead.
set_up_row() {
  local r=$scratch/$1
  mkdir -p "$r"
  row_prefix=$r/p
  case $1 in
    through-link)  # the prefix reached through a symbolic link, its D: a relative link
      new_prefix "$r/real"
      mkdir -p "$r/real/d-dir/lib/.libs"
      ln -s ../d-dir "$r/real/dosdevices/d:"
      ln -s real "$r/p" ;;
    dotdot)  # a relative link whose ".." follows a symbolic link before it
      new_prefix "$r/p"
      mkdir -p "$r/elsewhere/deep" "$r/elsewhere/d-dir/lib/.libs" "$r/p/d-dir/lib/.libs"
      ln -s "$r/elsewhere/deep" "$r/p/hop"
      ln -s ../hop/../d-dir "$r/p/dosdevices/d:" ;;
    linked-dosdevices)  # dosdevices itself a link, with a relative D: in the directory it reaches
      new_prefix "$r/elsewhere"
      mkdir -p "$r/p" "$r/elsewhere/d-dir/lib/.libs" "$r/p/d-dir/lib/.libs"
      cp "$prefix"/*.reg "$prefix/.update-timestamp" "$r/p/"
      ln -s ../elsewhere/dosdevices "$r/p/dosdevices"
      ln -s ../d-dir "$r/elsewhere/dosdevices/d:" ;;
    link-to-link)  # D: a link to a link to a link to the directory
      new_prefix "$r/p"
      mkdir -p "$r/target/lib/.libs"
      ln -s target "$r/hop2"
      ln -s hop2 "$r/hop1"
      ln -s "$r/hop1" "$r/p/dosdevices/d:" ;;
    dangling)  # D: a link to nothing
      new_prefix "$r/p"
      ln -s "$r/missing" "$r/p/dosdevices/d:" ;;
    upper-case)  # a link named V:, which Wine does not look up
      new_prefix "$r/p"
      mkdir -p "$r/v-dir/lib/.libs"
      ln -s "$r/v-dir" "$r/p/dosdevices/V:" ;;
    root)  # E: the root, as Z: is
      new_prefix "$r/p"
      mkdir -p "$r/lib/.libs"
      ln -s / "$r/p/dosdevices/e:" ;;
    unicode)  # D:'s directory named with blanks and letters beyond ASCII
      new_prefix "$r/p"
      mkdir -p "$r/tärget mit Leer 日本/lib/.libs" "$r/tärget mit Leer 日本/ünï cödé/.libs"
      ln -s "$r/tärget mit Leer 日本" "$r/p/dosdevices/d:" ;;
    nested)  # D:'s directory beneath E:'s
      new_prefix "$r/p"
      mkdir -p "$r/e-dir/sub/lib/.libs"
      ln -s "$r/e-dir" "$r/p/dosdevices/e:"
      ln -s "$r/e-dir/sub" "$r/p/dosdevices/d:" ;;
    blank-prefix)  # the prefix's path with a blank and a letter beyond ASCII, D: relative in it
      row_prefix="$r/pre fix ü"
      new_prefix "$row_prefix"
      mkdir -p "$row_prefix/d-dir/lib/.libs"
      ln -s ../d-dir "$row_prefix/dosdevices/d:" ;;
    case)  # a tree in lower case, which Windows forms reach in any case and POSIX ones do not
      new_prefix "$r/p"
      mkdir -p "$r/d-dir/lib/.libs"
      ln -s "$r/d-dir" "$r/p/dosdevices/d:" ;;
    hand-linked)  # D: linked and E: linked anew by hand once the server runs, after its mount
      # manager has read the links: the server stays up while a program waits for its input.
      new_prefix "$r/p"
      mkdir -p "$r/d-dir/lib/.libs" "$r/e-old/lib/.libs" "$r/e-new/lib/.libs"
      ln -s "$r/e-old" "$r/p/dosdevices/e:"
      mkfifo "$r/input"
      in_row "$wine" cmd <"$r/input" >/dev/null 2>&1 &
      exec 4>"$r/input"
      in_row run_program "$r/up.out" "$r/up.err" "$wine" cmd /c exit
      ln -s "$r/d-dir" "$r/p/dosdevices/d:"
      ln -sfn "$r/e-new" "$r/p/dosdevices/e:" ;;
  esac
}

# in_row COMMAND...: COMMAND with the row's prefix for wine.sh.
in_row() { QN_OTHER_WINEPREFIX=$row_prefix "$@"; }

# The identity of the directory at a path, its links followed; empty when nothing is there.
identity() { stat -L -c '%d:%i' "$1" 2>/dev/null; }

# Each row: its prefix (set_up_row's key), what it shows, the directory given to both tools, the
# status and what they say, the directory that the POSIX form must be ("-" for one that names
# nothing on the host, none for a refusal), and what make-wrapper.exe says where it names a
# directory that Wine's file calls do not reach in its Windows form, as the Linux tool names it
# in its POSIX form. The directory is both the library directory and the
# one executable directory, so that the script's lists are it twice.
s=$scratch
row_prefix=
while IFS='^' read -r key what given expected message real windows_message; do
  test_case="$key: $what"
  r=$s/$key
  if [ ! -d "$r" ]; then
    # The server of the previous row's prefix ends with it.
    [ -z "$row_prefix" ] || in_row "$wine" --stop
    set_up_row "$key"
    # Started by a tool instead, the prefix's services would say what they say in its output.
    in_row run_program "$r/up.out" "$r/up.err" "$wine" cmd /c exit
  fi
  mkdir -p "$r/tree/.libs"
  cp "$marker" "$r/tree/.libs/x.exe"
  rm -f "$r/tree/x.exe"
  printf '%s\n' --arch "$arch" --program-name x --lib-dir "$given" --exe-dir "$given" \
    --output "$r/tree/x.exe" >"$r/linux-arguments"
  printf '%s\n' --arch "$arch" --program-name x --lib-dir "$given" --exe-dir "$given" \
    --output "$(windows_path "$r/tree/x.exe")" >"$r/windows-arguments"

  WINEPREFIX=$row_prefix "$linux_tool" --arguments-file "$r/linux-arguments" \
    >"$r/linux.out" 2>"$r/linux.err"
  linux_status=$?
  linux_said=$(cat "$r/linux.err")
  [ "$linux_status" = "$expected" ] && [ "$linux_said" = "$message" ] ||
    fail "the Linux tool: status $linux_status: $linux_said"
  [ "$expected" = 0 ] && mv "$r/tree/x.exe" "$r/tree/linux.exe"

  in_row run_program "$r/windows.out" "$r/windows.err" "$wine" "$windows_tool" \
    --arguments-file "$(windows_path "$r/windows-arguments")"
  said=$(tr -d '\r' <"$r/windows.err")
  [ "$status" = "$expected" ] && [ "$said" = "${windows_message:-$message}" ] ||
    fail "make-wrapper.exe: status $status: $said"

  if [ "$expected" != 0 ]; then
    # The refusal is right: Wine's own file calls reach nothing there either.
    in_row run_program "$r/marker.out" "$r/marker.err" "$wine" "$marker" "$given"
    [ "$status" = 1 ] || fail "Wine reaches $given: $(cat "$r/marker.out" "$r/marker.err")"
    continue
  fi
  [ -f "$r/tree/x.exe" ] || { fail "make-wrapper.exe made no wrapper"; continue; }
  cmp -s "$r/tree/x.exe" "$r/tree/linux.exe" || fail "the two tools' wrappers differ"

  in_row run_program "$r/dump.out" "$r/dump.err" "$wine" "$(windows_path "$r/tree/x.exe")" \
    --qn-dump-script
  lists=$(tr -d '\r' <"$r/dump.out" | sed -n 's/^ *PATH="\(.*\)\$PATH"$/\1/p' | tr -d '\n')
  posix=${lists%%:*}
  [ "$lists" = "$posix:$posix:" ] || fail "the script's lists: $lists"
  find "$r" -name qn-marker -delete
  in_row run_program "$r/run.out" "$r/run.err" "$wine" "$(windows_path "$r/tree/x.exe")"
  ran=$(tr -d '\r' <"$r/run.out")
  if [ "$real" = - ]; then
    [ ! -e "$posix" ] || fail "the POSIX form $posix names a directory"
  else
    [ "$status" = 0 ] || fail "Wine reaches no directory by the wrapper's Windows form: $ran"
    [ -f "$posix/qn-marker" ] ||
      fail "Wine's file calls by '${ran#made }' land elsewhere than $posix:" \
        "$(find "$r" -name qn-marker)"
    [ -n "$(identity "$real")" ] && [ "$(identity "$posix")" = "$(identity "$real")" ] ||
      fail "the POSIX form $posix is not $real"
  fi
done <<ROWS
through-link^its D: given in Windows form^D:\\lib\\.libs^0^^$s/through-link/real/d-dir/lib/.libs
through-link^its D: given in POSIX form, through the prefix's link^$s/through-link/p/d-dir/lib/.libs^0^^$s/through-link/real/d-dir/lib/.libs
dotdot^D: given in Windows form^D:\\lib\\.libs^0^^$s/dotdot/elsewhere/d-dir/lib/.libs
linked-dosdevices^D: given in Windows form^D:\\lib\\.libs^0^^$s/linked-dosdevices/elsewhere/d-dir/lib/.libs
link-to-link^D: given in Windows form^D:\\lib\\.libs^0^^$s/link-to-link/target/lib/.libs
link-to-link^D: given in POSIX form through the links^$s/link-to-link/hop1/lib/.libs^0^^$s/link-to-link/target/lib/.libs
dangling^D: reaches nothing yet^D:\\lib\\.libs^0^make-wrapper: warning: the library directory $s/dangling/missing/lib/.libs (--lib-dir) does not exist^-^make-wrapper: warning: the library directory D:\\lib\\.libs (--lib-dir) does not exist
upper-case^V: is no drive^V:\\lib\\.libs^2^make-wrapper: --lib-dir has no POSIX form: no path mapping gives a POSIX form to 'V:\\lib\\.libs' (by the drives of the Wine prefix $s/upper-case/p; --path-map POSIX=WINDOWS gives one) (see --help)^
upper-case^its directory in POSIX form, by Z:^$s/upper-case/v-dir/lib/.libs^0^^$s/upper-case/v-dir/lib/.libs
root^E: for the root^E:${s//\//\\}\\root\\lib\\.libs^0^^$s/root/lib/.libs
unicode^D: given in Windows form^D:\\lib\\.libs^0^^$s/unicode/tärget mit Leer 日本/lib/.libs
unicode^a Windows form beyond ASCII^D:\\ünï cödé\\.libs^0^^$s/unicode/tärget mit Leer 日本/ünï cödé/.libs
unicode^given in POSIX form^$s/unicode/tärget mit Leer 日本/ünï cödé/.libs^0^^$s/unicode/tärget mit Leer 日本/ünï cödé/.libs
nested^by the inner drive^D:\\lib\\.libs^0^^$s/nested/e-dir/sub/lib/.libs
nested^by the outer drive^E:\\sub\\lib\\.libs^0^^$s/nested/e-dir/sub/lib/.libs
nested^in POSIX form^$s/nested/e-dir/sub/lib/.libs^0^^$s/nested/e-dir/sub/lib/.libs
blank-prefix^D: given in Windows form^D:\\lib\\.libs^0^^$s/blank-prefix/pre fix ü/d-dir/lib/.libs
case^a Windows form in upper case^D:\\LIB\\.LIBS^0^^$s/case/d-dir/lib/.libs
case^a POSIX form in upper case^$s/case/d-dir/LIB/.libs^0^make-wrapper: warning: the library directory $s/case/d-dir/LIB/.libs (--lib-dir) does not exist^-
case^a POSIX form in upper case above the tree^$s/case/D-DIR/lib/.libs^0^make-wrapper: warning: the library directory $s/case/D-DIR/lib/.libs (--lib-dir) does not exist^-
hand-linked^D: linked while the server runs^D:\\lib\\.libs^0^^$s/hand-linked/d-dir/lib/.libs
hand-linked^its directory in POSIX form^$s/hand-linked/d-dir/lib/.libs^0^^$s/hand-linked/d-dir/lib/.libs
hand-linked^E: linked anew while the server runs^E:\\lib\\.libs^0^^$s/hand-linked/e-new/lib/.libs
ROWS
in_row "$wine" --stop
exec 4>&-

# Short names: Wine makes one for each name that is no 8.3 name, from a hash of it, which
# GetShortPathNameW gives and Wine's file calls find. make-wrapper.exe takes the directory that
# one names, by its long name in both forms, and refuses an output in .libs so named. (The Linux
# tool has no call that gives Wine's hash, and takes such a component as the name it spells.)
row_prefix=$s/short/p
new_prefix "$row_prefix"
mkdir -p "$s/short/d-dir/lib/.libs" "$s/short/tree/.libs"
ln -s "$s/short/d-dir" "$row_prefix/dosdevices/d:"
cp "$marker" "$s/short/tree/.libs/x.exe"
test_case="short: a short name"
in_row run_program "$s/short/up.out" "$s/short/up.err" "$wine" cmd /c exit
in_row run_program "$s/short/name.out" "$s/short/name.err" "$wine" "$marker" --short 'D:\lib\.libs'
short=$(tr -d '\r' <"$s/short/name.out")
[ "$status" = 0 ] && [[ "$short" == 'D:\lib\'*'~'* ]] || fail "no short name: $short"
printf '%s\n' --arch "$arch" --program-name x --lib-dir "$short" --exe-dir "$short" \
  --output "$(windows_path "$s/short/tree/x.exe")" >"$s/short/arguments"
in_row run_program "$s/short/windows.out" "$s/short/windows.err" "$wine" "$windows_tool" \
  --arguments-file "$(windows_path "$s/short/arguments")"
[ "$status" = 0 ] && [ ! -s "$s/short/windows.err" ] ||
  fail "make-wrapper.exe: status $status: $(cat "$s/short/windows.err")"
in_row run_program "$s/short/dump.out" "$s/short/dump.err" "$wine" \
  "$(windows_path "$s/short/tree/x.exe")" --qn-dump-script
lists=$(tr -d '\r' <"$s/short/dump.out" | sed -n 's/^ *PATH="\(.*\)\$PATH"$/\1/p' | tr -d '\n')
[ "$lists" = "$s/short/d-dir/lib/.libs:$s/short/d-dir/lib/.libs:" ] || fail "the script's lists: $lists"
in_row run_program "$s/short/run.out" "$s/short/run.err" "$wine" "$(windows_path "$s/short/tree/x.exe")"
[ "$(tr -d '\r' <"$s/short/run.out")" = 'made D:\lib\.libs' ] && [ -f "$s/short/d-dir/lib/.libs/qn-marker" ] ||
  fail "the wrapper's Windows form: $(cat "$s/short/run.out")"
test_case="short: an output in .libs by its short name"
in_row run_program "$s/short/name.out" "$s/short/name.err" "$wine" "$marker" --short "$(windows_path "$s/short/tree/.libs")"
short_libs=$(tr -d '\r' <"$s/short/name.out")
in_row run_program "$s/short/windows.out" "$s/short/windows.err" "$wine" "$windows_tool" \
  --arch "$arch" --program-name x --lib-dir 'D:\lib\.libs' --output "$short_libs\\x.exe"
said=$(tr -d '\r' <"$s/short/windows.err")
[ "$status" = 2 ] && [ "$said" = "make-wrapper: --output must not name a file in .libs, where the \
programs and the wrappers' sources are: '$short_libs\\x.exe' (see --help)" ] ||
  fail "status $status: $said"
cmp -s "$marker" "$s/short/tree/.libs/x.exe" || fail "the program in .libs was replaced"
in_row "$wine" --stop
test_case=
finish "both tools give the directories that Wine's file calls reach, in every odd prefix"
