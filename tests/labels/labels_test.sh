#!/usr/bin/env bash
# Lists the tests of a build tree that carry no kind, and fails when there is one. The Wine
# fixtures, which every Windows test brings along, are of no kind.
#   labels_test.sh CTEST BUILD_TREE
set -euo pipefail
ctest=$1
tree=$2
listing=$("$ctest" --test-dir "$tree" -N -LE '^(unit|e2e|shell|fuzz)$' -E '^wine_(boot|stop)$')
unlabelled=$(sed -n 's/^ *Test *#[0-9]*: *//p' <<<"$listing")
if [ -n "$unlabelled" ]; then
  echo "tests with no kind (give them one with qn_test_kind or qn_add_test's KIND):"
  echo "$unlabelled"
  exit 1
fi
# The listing must have been read: a tree ctest cannot list fails here rather than passing.
grep -q '^Total Tests: 0$' <<<"$listing"
