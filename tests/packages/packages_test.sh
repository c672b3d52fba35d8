#!/usr/bin/env bash
# The packages as users take them: the Debian package installed (by dpkg, into a root of its own)
# and its make-wrapper run on Linux, and the ZIP unpacked on a Wine drive of its own and its
# make-wrapper.exe run from cmd; each makes the wrapper of a program that needs a DLL, which the
# wrapper then starts. Each package also holds what its twin installs, the same tool from another
# build under the same SOURCE_DATE_EPOCH: the same files, of the same bytes, each dated
# SOURCE_DATE_EPOCH. Run by tools/run-tests after cpack.
# usage: packages_test.sh DEB DEB_TWIN ZIP ZIP_TWIN PROJECT SCRATCH
#   DEB_TWIN  the tree that the Debian package holds (usr/...), installed from another build
#   ZIP_TWIN  the tree that the ZIP holds, likewise
#   PROJECT   tests/examples/project: a DLL and the programs that need it
#   SCRATCH   a directory this script may fill; it holds the Wine prefix
set -uo pipefail
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
deb=$(realpath "$1") deb_twin=$2 zip=$(realpath "$3") zip_twin=$4 project=$5 scratch=$6
: "${SOURCE_DATE_EPOCH:?the packages are made under SOURCE_DATE_EPOCH}"

# expect_twin FILES TWIN: the files a package unpacked to FILES are the tree TWIN, each file dated
# SOURCE_DATE_EPOCH.
expect_twin() {
  local undated
  diff -r "$1" "$2" >"$scratch/twin.diff" 2>&1 ||
    fail "$1 and $2 differ: $(cat "$scratch/twin.diff")"
  undated=$(find "$1" -type f -printf '%Ts %P\n' | awk -v t="$SOURCE_DATE_EPOCH" '$1 != t')
  [ -z "$undated" ] || fail "files of $1 not dated $SOURCE_DATE_EPOCH: $undated"
}

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
export WINEPREFIX=$scratch/wineprefix WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml='
trap 'wineserver -k >/dev/null 2>&1' EXIT

# build_program_tree DIR: the project's DLL in DIR/greet/.libs and its hello.exe in DIR/.libs.
build_program_tree() {
  mkdir -p "$1/greet/.libs" "$1/.libs"
  i686-w64-mingw32-gcc -shared -o "$1/greet/.libs/libgreet.dll" "$project/greet/greet.c" \
    -Wl,--out-implib,"$1/greet/.libs/libgreet.dll.a" &&
    i686-w64-mingw32-gcc -I"$project/greet" -o "$1/.libs/hello.exe" "$project/hello.c" \
      "$1/greet/.libs/libgreet.dll.a"
}

# expect_hello OUT ERR WHOM: the run that left OUT and ERR and status was hello's, greeting WHOM.
expect_hello() {
  [ "$status" = 3 ] || fail "$3: the wrapper ended with $status: $(cat "$2")"
  [ "$(tr -d '\r' <"$1")" = "hello from libgreet, $3" ] || fail "$3: it wrote $(cat "$1" "$2")"
}

# A drive of the ZIP's own, P:, linked before the server that reads the drives starts.
drive=$scratch/p-drive
mkdir -p "$drive" "$WINEPREFIX"
wineboot -i </dev/null >"$scratch/boot.log" 2>&1 || { cat "$scratch/boot.log"; exit 1; }
ln -s "$drive" "$WINEPREFIX/dosdevices/p:"
wineserver -k >/dev/null 2>&1
wineserver -w

test_case=deb
if dpkg-deb -x "$deb" "$scratch/deb-files" >"$scratch/deb-files.out" 2>&1; then
  expect_twin "$scratch/deb-files" "$deb_twin"
else
  fail "dpkg-deb cannot unpack $deb: $(cat "$scratch/deb-files.out")"
fi
# apt takes the package file, and the system has what it depends on: asked only what it would do.
apt-get -s install "$deb" >"$scratch/apt.out" 2>&1 && grep -q '^Inst quarnel-wrapper ' "$scratch/apt.out" ||
  grep -q '^quarnel-wrapper is already the newest' "$scratch/apt.out" ||
  fail "apt would not install $deb: $(cat "$scratch/apt.out")"
root=$scratch/deb-root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# Its dependencies are the build machine's, not the empty root's.
if dpkg --root="$root" --log="$scratch/dpkg.log" --force-depends -i "$deb" >"$scratch/dpkg.out" 2>&1; then
  for file in usr/bin/make-wrapper usr/lib/quarnel-wrapper/i686/wrapper-template.exe \
              usr/lib/quarnel-wrapper/x86_64/wrapper-template.exe usr/share/man/man1/make-wrapper.1 \
              usr/share/doc/quarnel-wrapper/copyright \
              usr/lib/cmake/QuarnelWrapper/QuarnelWrapperConfig.cmake; do
    [ -f "$root/$file" ] || fail "the package installs no $file"
  done
  grep -q -x -F '.B \-\-lib\-dir DIR' "$root/usr/share/man/man1/make-wrapper.1" ||
    fail "the manual page lists no --lib-dir"
  build_program_tree "$scratch/linux" || fail "cannot build the program"
  run_program "$scratch/make.out" "$scratch/make.err" "$root/usr/bin/make-wrapper" \
    --program-name hello --lib-dir "$scratch/linux/greet/.libs" --output "$scratch/linux/hello.exe"
  [ "$status" = 0 ] || fail "make-wrapper ended with $status: $(cat "$scratch/make.err")"
  run_program "$scratch/run.out" "$scratch/run.err" wine "$scratch/linux/hello.exe" "from the deb"
  expect_hello "$scratch/run.out" "$scratch/run.err" "from the deb"
else
  fail "dpkg cannot install $deb: $(cat "$scratch/dpkg.out")"
fi

test_case=zip
if cmake -E chdir "$drive" cmake -E tar xf "$zip" >"$scratch/unzip.out" 2>&1; then
  [ -f "$drive/bin/make-wrapper.exe" ] || fail "the ZIP holds no bin/make-wrapper.exe"
  expect_twin "$drive" "$zip_twin"
  build_program_tree "$drive/tree" || fail "cannot build the program"
  run_program "$scratch/make.out" "$scratch/make.err" wine cmd /c 'P:\bin\make-wrapper.exe' \
    --program-name hello --lib-dir 'P:\tree\greet\.libs' --output 'P:\tree\hello.exe'
  [ "$status" = 0 ] || fail "make-wrapper.exe ended with $status: $(cat "$scratch/make.err")"
  run_program "$scratch/run.out" "$scratch/run.err" wine cmd /c 'P:\tree\hello.exe' "from the zip"
  expect_hello "$scratch/run.out" "$scratch/run.err" "from the zip"
else
  fail "cannot unpack $zip: $(cat "$scratch/unzip.out")"
fi

finish "the packages install, and their tools make wrappers that run"
