#!/usr/bin/env bash
# Each directory given to make-wrapper in either form, and the other form from the mapping the
# host gives it: the user's --path-map and --drive, a stand-in for the cygpath of MSYS2 or Cygwin
# on PATH, a Wine prefix of the test's own with a drive of its own. Every row makes a wrapper of
# the host stand-in and holds both of its lists, the Windows one that it puts in front of PATH
# and the POSIX one of the script that it carries, against what the row expects; the rows that
# no mapping reaches are refused, and nothing is written.
# usage: path_forms_test.sh MAKE_WRAPPER
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
make_wrapper=$1
make_work_dir

# A Wine prefix of the test's own: C: its drive_c, D: a directory of the test, Z: the root.
prefix=$work/prefix
d_drive=$work/d-drive
mkdir -p "$prefix/dosdevices" "$prefix/drive_c" "$d_drive"
ln -s ../drive_c "$prefix/dosdevices/c:"
ln -s "$d_drive" "$prefix/dosdevices/d:"
ln -s / "$prefix/dosdevices/z:"

# A stand-in for the cygpath of MSYS2 (STAND_IN_SYSTEM=msys2, drives at /c) or Cygwin (cygwin,
# /cygdrive/c), installed at C:\inst, which answers "-w -a POSIX" and "-u -a WINDOWS" as those
# systems' rules say, and fails for what lies under /nowhere.
mkdir -p "$work/cygpath-bin"
cat >"$work/cygpath-bin/cygpath" <<'CYGPATH'
#!/bin/sh
case $STAND_IN_SYSTEM in msys2) drives=/ ;; *) drives=/cygdrive/ ;; esac
path=$3
upper() { printf '%s' "$1" | tr a-z A-Z; }
lower() { printf '%s' "$1" | tr A-Z a-z; }
if [ "$1" = -w ]; then
  case $path in
    /nowhere*) echo "cygpath: cannot convert" >&2; exit 1 ;;
    /hangs*) (trap '' INT TERM HUP; exec sleep 600) & echo $! >"$STAND_IN_PID_FILE"; wait ;;
    //*) printf '%s\n' "$path" | tr / '\\' ;;
    "$drives"[a-zA-Z] | "$drives"[a-zA-Z]/*)
      rest=${path#"$drives"?}
      letter=${path#"$drives"}; letter=${letter%"$rest"}
      printf '%s:%s\n' "$(upper "$letter")" "${rest:-/}" | tr / '\\' ;;
    *) printf 'C:/inst%s\n' "$path" | tr / '\\' ;;
  esac
else
  path=$(printf '%s' "$path" | tr '\\' /)
  case $path in
    //*) printf '%s\n' "$path" ;;
    [cC]:/inst | [cC]:/inst/*) rest=${path#??/inst}; printf '%s\n' "${rest:-/}" ;;
    [a-zA-Z]:*) printf '%s%s%s\n' "$drives" "$(lower "${path%"${path#?}"}")" "${path#??}" ;;
  esac
fi
CYGPATH
chmod +x "$work/cygpath-bin/cygpath"

# The program behind every wrapper: it says what the wrapper put in front of PATH.
tree=$work/tree
mkdir -p "$tree/.libs"
printf '#!/bin/sh\nprintf "%%s\\n" "$PATH"\n' >"$tree/.libs/shown.exe"
chmod +x "$tree/.libs/shown.exe"

# make_shown ENVIRONMENT OPTIONS: runs make-wrapper for the wrapper $tree/shown with ENVIRONMENT (words
# of assignments, "-" for none) and OPTIONS, which eval reads; sets status.
make_shown() {
  local environment=$1 options=$2 assignments=()
  [ "$environment" = - ] || eval "assignments=($environment)"
  eval "env -u MSYSTEM WINEPREFIX=$work/no-prefix HOME=$work env ${assignments[*]} \
    \"$make_wrapper\" --arch=posix-test-stand-in --program-name shown $options" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
}

cygpath_path="PATH=$work/cygpath-bin:$PATH"
# Directories that the system names otherwise than they are given: through a link and "..", and
# in another case than the disk's, which a Windows form reaches and a POSIX form does not.
mkdir -p "$work/real/a" "$work/real/x" "$d_drive/zlib32/lib/.libs"
ln -s real/a "$work/link"
wwork=$(windows_path "$work")
# A prefix whose drive links lie elsewhere, through a link of its dosdevices: Wine follows its
# relative C: there. Its E: is linked in upper case, which Wine never looks up.
mkdir -p "$work/linked-prefix" "$work/elsewhere/dosdevices" "$work/elsewhere/drive_c" "$work/upper"
ln -s "$work/elsewhere/dosdevices" "$work/linked-prefix/dosdevices"
ln -s ../drive_c "$work/elsewhere/dosdevices/c:"
ln -s / "$work/elsewhere/dosdevices/z:"
ln -s "$work/upper" "$work/elsewhere/dosdevices/E:"
wd_drive=$(windows_path "$d_drive")
# Each row: what it shows, the environment, the options, the Windows list and the POSIX list
# (each the library directory, then the executable search list), with the tree's output last.
while IFS='|' read -r what environment options windows posix; do
  test_case=$what
  rm -f "$tree/shown"
  make_shown "$environment" "$options --output $tree/shown"
  [ "$status" = 0 ] || { fail "status $status: $(cat "$work/stderr")"; continue; }
  shown=$(cd "$tree" && PATH=/caller ./shown)
  [ "$shown" = "$windows/caller" ] || fail "the Windows list is $shown"
  dumped=$(cd "$tree" && ./shown --qn-dump-script | sed -n 's/^ *PATH="\(.*\)\$PATH"$/\1/p' |
    tr -d '\n')
  # The script puts the executable list in first and the library list before it, so it names
  # them in the other order.
  [ "$dumped" = "$posix" ] || fail "the POSIX lists are $dumped"
done <<ROWS
Wine's default drive, no prefix|-|--lib-dir /src/b/.libs --exe-dir /usr/bin|Z:\\src\\b\\.libs;Z:\\usr\\bin;|/usr/bin:/src/b/.libs:
the prefix's own drive, either form in|WINEPREFIX=$prefix|--lib-dir $d_drive/b/.libs --exe-dir 'd:\\b\\bin' --exe-dir /usr/bin|D:\\b\\.libs;D:\\b\\bin;Z:\\usr\\bin;|$d_drive/b/bin:/usr/bin:$d_drive/b/.libs:
the prefix from HOME when WINEPREFIX is unset|-u WINEPREFIX HOME=$work/home|--lib-dir /src/.libs|Z:\\src\\.libs;Z:\\src\\.libs;|/src/.libs:/src/.libs:
the prefix's C: through its relative link|WINEPREFIX=$prefix|--lib-dir 'C:/b/.libs'|C:\\b\\.libs;C:\\b\\.libs;|$prefix/drive_c/b/.libs:$prefix/drive_c/b/.libs:
the longest prefix of --path-map and --drive|-|--drive Y: --path-map '/src=D:\\' --path-map '/src/b=E:\\b' --lib-dir /src/b/.libs --exe-dir /src/x --exe-dir /opt|E:\\b\\.libs;D:\\x;Y:\\opt;|/src/x:/opt:/src/b/.libs:
whole components only|-|--path-map '/src=D:\\' --path-map '/=Y:\\' --lib-dir /srcb|Y:\\srcb;Y:\\srcb;|/srcb:/srcb:
--path-map before the prefix|WINEPREFIX=$prefix|--path-map '$d_drive=Q:\\' --lib-dir $d_drive/b|Q:\\b;Q:\\b;|$d_drive/b:$d_drive/b:
a UNC share in either form|-|--path-map '/net/b=\\\\server\\share' --lib-dir '\\\\server\\share\\.libs' --exe-dir /net/b/bin|\\\\server\\share\\.libs;\\\\server\\share\\bin;|/net/b/bin:/net/b/.libs:
drive letters in either case|-|--path-map '/src=d:/' --lib-dir 'D:\\b' --exe-dir 'd:\\c'|D:\\b;D:\\c;|/src/c:/src/b:
trailing separators|-|--path-map '/src/=D:\\src\\' --lib-dir /src/b/ --exe-dir 'D:\\src\\c\\'|D:\\src\\b\\;D:\\src\\c\\;|/src/c/:/src/b/:
MSYS2's cygpath: drives, the root, either form in|MSYSTEM=MINGW64 STAND_IN_SYSTEM=msys2 $cygpath_path|--lib-dir /c/b/.libs --exe-dir /usr/bin --exe-dir 'D:\\x'|C:\\b\\.libs;C:\\inst\\usr\\bin;D:\\x;|/usr/bin:/d/x:/c/b/.libs:
MSYS2's cygpath: a UNC share|MSYSTEM=MSYS STAND_IN_SYSTEM=msys2 $cygpath_path|--lib-dir //server/share/b --exe-dir 'C:\\inst\\src'|\\\\server\\share\\b;C:\\inst\\src;|/src://server/share/b:
Cygwin's cygpath|MSYSTEM=stand-in-for-Cygwin STAND_IN_SYSTEM=cygwin $cygpath_path|--lib-dir /cygdrive/c/b/.libs --exe-dir /usr/bin --exe-dir 'E:\\x'|C:\\b\\.libs;C:\\inst\\usr\\bin;E:\\x;|/usr/bin:/cygdrive/e/x:/cygdrive/c/b/.libs:
.. after a link, as the system takes it|-|--lib-dir $work/link/../x|$wwork\\real\\x;$wwork\\real\\x;|$work/real/x:$work/real/x:
a Windows form in another case than the disk's|WINEPREFIX=$prefix|--lib-dir 'D:\\ZLIB32\\LIB\\.LIBS'|D:\\zlib32\\lib\\.libs;D:\\zlib32\\lib\\.libs;|$d_drive/zlib32/lib/.libs:$d_drive/zlib32/lib/.libs:
a POSIX form in another case than the disk's, as spelled|WINEPREFIX=$prefix|--lib-dir $d_drive/ZLIB32|D:\\ZLIB32;D:\\ZLIB32;|$d_drive/ZLIB32:$d_drive/ZLIB32:
.. in a Windows form, by name|WINEPREFIX=$prefix|--lib-dir 'D:\\absent\\..\\zlib32' --exe-dir 'd:/zlib32/./lib'|D:\\zlib32;D:\\zlib32\\lib;|$d_drive/zlib32/lib:$d_drive/zlib32:
the drive that reaches a directory deepest|WINEPREFIX=$prefix|--lib-dir '$wd_drive\\zlib32'|D:\\zlib32;D:\\zlib32;|$d_drive/zlib32:$d_drive/zlib32:
a --path-map through a link, resolved as its directories are|-|--path-map '$work/link=E:\\' --lib-dir $work/link/b|E:\\b;E:\\b;|$work/real/a/b:$work/real/a/b:
a relative drive link through a linked dosdevices, as Wine follows it|WINEPREFIX=$work/linked-prefix|--lib-dir 'C:\\b'|C:\\b;C:\\b;|$work/elsewhere/drive_c/b:$work/elsewhere/drive_c/b:
a drive linked in upper case is none of Wine's|WINEPREFIX=$work/linked-prefix|--lib-dir $work/upper/b|$wwork\\upper\\b;$wwork\\upper\\b;|$work/upper/b:$work/upper/b:
a cygpath outside MSYS2 and Cygwin is not asked|STAND_IN_SYSTEM=msys2 $cygpath_path|--lib-dir /c/b|Z:\\c\\b;Z:\\c\\b;|/c/b:/c/b:
ROWS
test_case=

# The output in Windows form is written where its POSIX form says.
rm -f "$d_drive/out/shown"
mkdir -p "$d_drive/out/.libs"
make_shown "WINEPREFIX=$prefix" "--lib-dir /b --output 'D:\\out\\shown'"
[ "$status" = 0 ] && [ -x "$d_drive/out/shown" ] ||
  fail "the output D:\\out\\shown was not made at $d_drive/out/shown: $(cat "$work/stderr")"

# The names, sizes and times of a directory tree's entries, to hold before and after a run.
tree_stats() { (cd "$1" && find . -print0 | sort -z | xargs -0 -r stat -c '%n %s %Y'); }

# A directory that no mapping reaches, or whose mapped form breaks a list: a usage error naming
# it, and nothing written.
before=$(tree_stats "$tree")
while IFS='|' read -r what environment options mentions; do
  test_case=$what
  make_shown "$environment" "$options --output $tree/refused"
  [ "$status" = 2 ] || fail "status $status, expected 2"
  grep -q -F -- "make-wrapper: $mentions" "$work/stderr" || fail "message: $(cat "$work/stderr")"
  [ "$(tree_stats "$tree")" = "$before" ] || fail "changed the tree"
done <<ROWS
a POSIX directory outside every pair|-|--path-map '/src=D:\\' --lib-dir /elsewhere/.libs|--lib-dir has no Windows form: no path mapping gives a Windows form to '/elsewhere/.libs' (by the mapping of --path-map and --drive; --path-map POSIX=WINDOWS gives one)
a drive the prefix lacks|WINEPREFIX=$prefix|--lib-dir /b --exe-dir 'Q:\\b'|--exe-dir has no POSIX form: no path mapping gives a POSIX form to 'Q:\\b' (by the drives of the Wine prefix $prefix;
a relative directory|-|--lib-dir b/.libs|--lib-dir must be an absolute path, in POSIX or Windows form: 'b/.libs'
a drive-relative directory|-|--lib-dir 'C:b'|--lib-dir must be an absolute path, in POSIX or Windows form: 'C:b'
a path cygpath cannot convert|MSYSTEM=MINGW64 STAND_IN_SYSTEM=msys2 $cygpath_path|--lib-dir /nowhere/b|--lib-dir has no Windows form: cannot ask $work/cygpath-bin/cygpath for the Windows form of '/nowhere/b': it ended with status 1
a mapped Windows form with ;|-|--path-map '/src=D:\\a;b' --lib-dir /src/.libs|--lib-dir's Windows form must not hold ';', which separates search-list entries: 'D:\\a;b\\.libs'
a Windows form whose POSIX form has :|WINEPREFIX=$prefix|--lib-dir /b --exe-dir 'D:\\a:b'|--exe-dir must not hold ':' or ';', which separate search-list entries: '$d_drive/a:b'
a Windows form in invalid UTF-8|-|--lib-dir \$'Z:\\\\\\xff'|--lib-dir is not valid UTF-8: a byte that never stands in UTF-8: 0xFF
a directory name with a quote|-|--lib-dir /b/a\"b|--lib-dir names a directory that Windows cannot name: 'a"b' holds '"', which no Windows file name holds
a directory name with a star, in Windows form|-|--lib-dir 'Z:\\b\\a*b\\c'|--lib-dir names a directory that Windows cannot name: 'a*b' holds '*'
a directory name with a question mark|-|--exe-dir '/b/a?b' --lib-dir /b|--exe-dir names a directory that Windows cannot name: 'a?b' holds '?'
a directory name with a less-than sign|-|--lib-dir '/b/a<b'|--lib-dir names a directory that Windows cannot name: 'a<b' holds '<'
a directory name ending in a dot|-|--lib-dir /b/dir./c|--lib-dir names a directory that Windows cannot name: 'dir.' ends in a dot or a blank, which Windows drops
a directory name ending in a blank, in Windows form|-|--lib-dir 'Z:\\b\\dir \\c'|--lib-dir names a directory that Windows cannot name: 'dir ' ends in a dot or a blank
a bad --drive|-|--drive ZZ --lib-dir /b|--drive must be a drive letter and ':': 'ZZ'
a bad --path-map|-|--path-map /b --lib-dir /b|--path-map must be an absolute POSIX path, '=' and an absolute Windows path: '/b'
ROWS
test_case=

# An output whose directory Windows cannot name, given in Windows form.
test_case="an output directory that Windows cannot name"
make_shown "-" "--lib-dir /b --output 'Z:\\b\\a>b\\x'"
[ "$status" = 2 ] && grep -q -F "make-wrapper: --output names a directory that Windows cannot name: 'a>b' holds '>'" \
  "$work/stderr" || fail "status $status: $(cat "$work/stderr")"
test_case=

# A run cut off while it asks cygpath, by each of the signals that cut a run off, ends that
# cygpath, and what it started, which ignores them all, before it ends. A command in the
# background starts with INT ignored, which make-wrapper takes over all the same.
for signal in INT TERM HUP; do
  test_case="a run cut off by $signal while cygpath runs"
  rm -f "$work/cygpath.pid"
  env MSYSTEM=MINGW64 STAND_IN_SYSTEM=msys2 STAND_IN_PID_FILE="$work/cygpath.pid" "$cygpath_path" \
    "$make_wrapper" --arch=posix-test-stand-in --program-name shown --lib-dir /hangs/b \
    --output "$tree/shown" 2>"$work/stderr" &
  run=$!
  for ((tries = 0; tries < 3000; tries++)); do [ -s "$work/cygpath.pid" ] && break; sleep 0.01; done
  kill -s "$signal" "$run"
  wait "$run"
  status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "status $status: $(cat "$work/stderr")"
  sleeper=$(cat "$work/cygpath.pid")
  for ((tries = 0; tries < 200; tries++)); do
    state=$(sed -n 's/^[0-9]* ([^)]*) \(.\).*/\1/p' "/proc/$sleeper/stat" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ] && break
    sleep 0.01
  done
  [ -z "$state" ] || [ "$state" = Z ] || { fail "the cygpath's child $sleeper still runs"; kill -KILL "$sleeper"; }
done
test_case=

# The long-path warnings measure the mapped form: a deep tree on a drive of its own is short in
# it, and the same tree under Wine's Z: is long.
deep=$d_drive/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})
mkdir -p "$deep/.libs"
make_shown "WINEPREFIX=$prefix" "--path-map '$deep=E:\\' --lib-dir $deep/.libs --output $deep/shown"
[ "$status" = 0 ] || fail "[short on its own drive] status $status: $(cat "$work/stderr")"
grep -q -F "characters long" "$work/stderr" && fail "[short on its own drive] warned: $(cat "$work/stderr")"
make_shown "WINEPREFIX=$prefix" "--path-map '/=Z:\\' --lib-dir $deep/.libs --output $deep/shown"
long=$((2 + ${#deep} + 6))  # "Z:", the tree, "\shown"
grep -q -F "the wrapper's path is $long characters long in its Windows form, more than 259: the wrapper's calls may not reach it: Z:${deep//\//\\}\\shown" "$work/stderr" ||
  fail "[long under Z:] $(cat "$work/stderr")"
# A wrapper whose directory the mapping does not reach is made, and said to be there.
make_shown "-" "--path-map '/src=D:\\' --lib-dir /src/.libs --output $tree/unreached"
[ "$status" = 0 ] && [ -x "$tree/unreached" ] || fail "[unreached output] status $status: $(cat "$work/stderr")"
grep -q -F "make-wrapper: warning: the wrapper's directory has no Windows form: no path mapping gives a Windows form to '$tree'" "$work/stderr" ||
  fail "[unreached output] $(cat "$work/stderr")"

finish "every form of every path checked"
