#!/usr/bin/env bash
# The joining of sources into one translation unit by their includes, on a small tree of its own:
# each project header where it is first included and nowhere after, nested ones too, system
# includes kept, and an include of a file the project does not have refused with a message.
# usage: amalgamate_test.sh CMAKE AMALGAMATE_SCRIPT
set -u
# shellcheck source=../tests/support/test_helpers.sh
source "$(dirname "$0")/../tests/support/test_helpers.sh"
cmake=$1 script=$2
make_work_dir

mkdir -p "$work/a" "$work/b"
printf '#pragma once\n#include <stddef.h>\nint x();\n' >"$work/a/x.h"
printf '#pragma once\n#include "a/x.h"\nint y();\n' >"$work/a/y.h"
printf '#include "a/y.h"\n#include "a/x.h"\nint y() { return x(); }\nconst char* f = __FILE__;\n' \
  >"$work/a/one.cpp"
printf '#include "a/x.h"\n\nint x() { return 1; }\n' >"$work/a/two.cpp"
printf '#include <stdio.h>\n#include "no/such.h"\n' >"$work/b/bad.cpp"

"$cmake" -DROOT="$work" "-DSOURCES=a/one.cpp;a/two.cpp" "-DTITLE=first line|second line" \
  -DOUTPUT="$work/joined.cpp" -DDEPFILE="$work/joined.d" -P "$script" >"$work/log" 2>&1 ||
  fail "joining failed: $(cat "$work/log")"
cat >"$work/expected" <<'JOINED'
// first line
// second line

// Every message names this file, as ./.libs/qn-NAME.cpp beside the wrapper: the code says
// wrapper_source_file where its sources say the compiler's name of the file.
extern const char* wrapper_source_file;
// ---- a/one.cpp
// ---- a/y.h
// ---- a/x.h
#include <stddef.h>
int x();
// ---- a/y.h, continued
int y();
// ---- a/one.cpp, continued

int y() { return x(); }
const char* f = wrapper_source_file;
// ---- a/two.cpp


int x() { return 1; }
JOINED
diff "$work/expected" "$work/joined.cpp" >"$work/diff" || fail "joined text differs: $(cat "$work/diff")"
for read in a/one.cpp a/y.h a/x.h a/two.cpp; do
  grep -q -F "$work/$read" "$work/joined.d" || fail "the dependency file lacks $read: $(cat "$work/joined.d")"
done

"$cmake" -DROOT="$work" -DSOURCES=b/bad.cpp -DTITLE=t -DOUTPUT="$work/bad.cpp" -P "$script" \
  >"$work/log" 2>&1 && fail "an unknown include was joined"
grep -q -F 'b/bad.cpp includes "no/such.h", which is no file of the project' "$work/log" ||
  fail "the refusal says: $(cat "$work/log")"
[ ! -e "$work/bad.cpp" ] || fail "a refused joining left its output"

finish "all amalgamation checks passed"
