#!/usr/bin/env bash
# make-wrapper from a clone and installed. A copy of the clone's sources builds its make-wrapper
# on first use, reuses it while no source is newer and builds it again when one is, all through a
# link from another directory and whatever the caller's shell holds. The build is installed into
# a prefix of its own, the copy and its build tree are removed, and the installed make-wrapper,
# read-only and run through a link from yet another directory, makes a wrapper that starts its
# program under Wine, byte for byte the one the clone made.
# usage: install_test.sh SOURCE_ROOT WINE REPORT OBJDUMP
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
root=$1 wine=$2 report=$3 objdump=$4
work=$(mktemp -d)
# The prefix is made read-only below.
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

src=$work/src
mkdir -p "$src" "$work/links" "$work/elsewhere/tools" "$work/decoy/tools" "$work/tree/.libs"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$src" -xf - ||
  { echo "FAIL: cannot copy the sources"; exit 1; }
ln -s "$src/tools/make-wrapper" "$work/links/clone-make-wrapper"
cp "$report" "$work/tree/.libs/report.exe"
settings=(--program-name report --lib-dir "$work/tree/.libs" --exe-dir "$work/tree/.libs"
          --exe-dir /usr/local/bin --output "$work/tree/report.exe")
tool=$src/build/make-wrapper/stage/bin/make-wrapper
built=$src/build/make-wrapper/built

# The clone's make-wrapper: CDPATH leads its cd astray and BASH_ENV would run a start-up file,
# if either had any effect.
echo 'echo the start-up file of the caller ran >&2; exit 3' >"$work/startup.sh"
clone_make() {
  (cd "$work/elsewhere" &&
    CDPATH="$work/decoy" BASH_ENV="$work/startup.sh" ENV="$work/startup.sh" \
      "$work/links/clone-make-wrapper" "$@")
}

clone_make "${settings[@]}" >"$work/stdout" 2>"$work/stderr" ||
  fail "first use in the clone: $(cat "$work/stdout" "$work/stderr")"
[ -x "$tool" ] && [ -f "$built" ] || fail "first use built no make-wrapper under build/make-wrapper"
[ -x "$work/tree/report.exe" ] || fail "first use made no wrapper"
[ ! -s "$work/stderr" ] || fail "first use said: $(cat "$work/stderr")"
cp "$work/tree/report.exe" "$work/by-clone.exe"

# Reused while no source is newer, and brought up to date, common code included, once one is.
before=$(stat -c %Y.%y "$tool" "$built" "$src"/build/make-wrapper/stage/lib/quarnel-wrapper/i686/wrapper.o)
clone_make --version >/dev/null 2>&1 || fail "second use failed"
[ "$(stat -c %Y.%y "$tool" "$built" "$src"/build/make-wrapper/stage/lib/quarnel-wrapper/i686/wrapper.o)" = "$before" ] ||
  fail "the second use built again"
common=$src/build/make-wrapper/stage/lib/quarnel-wrapper/i686/wrapper.o
common_before=$(stat -c %y "$common")
touch "$src/launcher/main.cpp"
clone_make --version >/dev/null 2>"$work/stderr" || fail "use after a change failed: $(cat "$work/stderr")"
[ "$(stat -c %y "$common")" != "$common_before" ] || fail "a newer source left the common code as it was"
[ "$built" -nt "$src/launcher/main.cpp" ] || fail "a newer source did not bring make-wrapper up to date"

# Installed into a prefix of its own; then nothing of the clone is left to reach.
cmake --install "$src/build/make-wrapper" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "install: $(cat "$work/install.log")"
rm -rf "$src"
for installed in bin/make-wrapper lib/quarnel-wrapper/i686/wrapper.o lib/quarnel-wrapper/i686/manifest.o \
                 lib/quarnel-wrapper/x86_64/wrapper.o lib/quarnel-wrapper/x86_64/manifest.o; do
  [ -f "$work/prefix/$installed" ] || fail "not installed: $installed"
done
[ -z "$(find "$work/prefix" -path '*stand-in*')" ] || fail "the test stand-in was installed"
grep -r -l -F "$src" "$work/prefix" && fail "the installation names the clone's path"

# Read-only, and run through a link from another directory: by an unprivileged user when this
# test runs as root, for whom no permission bit counts.
chmod -R a-w "$work/prefix"
chmod 755 "$work"
chmod 777 "$work/tree" "$work/tree/.libs"
mkdir -p "$work/elsewhere2"
ln -s "$work/prefix/bin/make-wrapper" "$work/links/make-wrapper"
as_user=()
[ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
snapshot=$(cd "$work/prefix" && find . -printf '%p %s %T@\n' | sort)
(cd "$work/elsewhere2" && "${as_user[@]}" ../links/make-wrapper "${settings[@]}") >"$work/stdout" 2>"$work/stderr" ||
  fail "the installed make-wrapper: $(cat "$work/stdout" "$work/stderr")"
[ "$(cd "$work/prefix" && find . -printf '%p %s %T@\n' | sort)" = "$snapshot" ] ||
  fail "the installed make-wrapper changed its prefix"
cmp -s "$work/tree/report.exe" "$work/by-clone.exe" ||
  fail "the installed make-wrapper and the clone's made different wrappers"
(cd "$work/elsewhere2" && "${as_user[@]}" ../links/make-wrapper --help) | grep -q 'this installation carries: i686 x86_64$' ||
  fail "the installed make-wrapper does not carry both architectures"
(cd "$work/elsewhere2" && "${as_user[@]}" ../links/make-wrapper --arch x86_64 --program-name report64 \
  --lib-dir "$work/tree/.libs" --output "$work/tree/report64.exe") 2>"$work/stderr" ||
  fail "x86_64: $(cat "$work/stderr")"
"$objdump" -f "$work/tree/report64.exe" | grep -q 'file format pei-x86-64' || fail "the x86_64 wrapper is no 64-bit program"

# A tool away from its files names where it looked and what goes together; an installation that
# lacks one architecture's files names the compiler its build missed.
mkdir -p "$work/lonely/bin"
cp "$work/prefix/bin/make-wrapper" "$work/lonely/bin/"
cp -r "$work/prefix" "$work/partial"
chmod -R u+w "$work/partial"
rm -rf "$work/partial/lib/quarnel-wrapper/x86_64"
while IFS='|' read -r what tool arch mentions; do
  "$tool" --arch "$arch" --program-name report --lib-dir "$work/tree/.libs" \
    --output "$work/tree/other.exe" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" = 1 ] || fail "$what: status $status"
  grep -q -F -- "make-wrapper: $mentions" "$work/stderr" || fail "$what: $(cat "$work/stderr")"
done <<CASES
the tool alone|$work/lonely/bin/make-wrapper|i686|make-wrapper finds none of its files in $work/lonely/bin/../lib/quarnel-wrapper, where it looks from its own file: the tool in bin/ and its files in lib/quarnel-wrapper/ are installed together and go together
no x86_64|$work/partial/bin/make-wrapper|x86_64|this installation carries no prebuilt code for --arch x86_64 (in $work/partial/bin/../lib/quarnel-wrapper/x86_64): its compiler, x86_64-w64-mingw32-g++-posix, was missing
CASES

# A wrapper whose name lacks .exe is made, with a warning that Windows will not start it by name.
"$work/prefix/bin/make-wrapper" --program-name report --lib-dir "$work/tree/.libs" \
  --output "$work/tree/report-plain" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status:$(cat "$work/stderr")" = "0:make-wrapper: warning: the wrapper report-plain does not end in .exe, so Windows will not start it by its name (cmd, PowerShell and the system's search look for report-plain.exe); --output report-plain.exe makes one that it starts" ] ||
  fail "an output without .exe: status $status, $(cat "$work/stderr")"

# The wrapper starts its program with the arguments and ends with its status.
run_program "$work/report" "$work/stderr" env REPORT_EXIT=5 "$wine" "$work/tree/report.exe" hi "a b"
[ "$status" = 5 ] || fail "the wrapper ended with $status: $(cat "$work/stderr")"
[ "$(tr -d '\r' <"$work/report" | grep -E '^argv [12] ')" = "argv 1 6869
argv 2 612062" ] || fail "the program received: $(cat "$work/report")"

finish "all install checks passed"
