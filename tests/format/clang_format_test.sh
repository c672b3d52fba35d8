#!/usr/bin/env bash
# Every C++ source of the project stands as clang-format writes it under the project's
# .clang-format, so that a change shows only what it changes.
# usage: clang_format_test.sh CLANG_FORMAT ROOT
set -u
# shellcheck source=../support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
clang_format=$1 root=$2
command -v "$clang_format" >/dev/null ||
  { echo "FAIL: clang-format is not installed (tools/install-deps installs it)"; exit 1; }
make_work_dir
cd "$root" || exit 1
if [ -d .git ] || [ -f .git ]; then
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ "${#sources[@]}" -gt 0 ] || fail "no sources found under $root"
# One run for all: it names each place that it would write otherwise.
if ! "$clang_format" --style=file --dry-run --Werror "${sources[@]}" >"$work/out" 2>&1; then
  mapfile -t unformatted < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' "$work/out" | sort -u)
  [ "${#unformatted[@]}" -gt 0 ] || fail "clang-format failed: $(head -n 5 "$work/out")"
  for source in "${unformatted[@]}"; do
    fail "$source is not as clang-format writes it: run $clang_format -i $source"
  done
fi
finish "every source is formatted"
