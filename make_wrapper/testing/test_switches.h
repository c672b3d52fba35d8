// The switches of the project's own test build of make-wrapper, which the installed tool does not
// read: --internal-script-only writes only the script a wrapper would carry, for the tests that
// run it by itself. Users get a wrapper's script from the wrapper's own --qn-dump-script.
#pragma once

#include <string>
#include <vector>

#include "make_wrapper/problem.h"

// Takes the test switches out of *args, so that the rest reads as the installed tool reads it,
// and sets *script_only when one asks for it; none, or a usage error that says what is wrong,
// naming the argument.
Problem take_test_switches(std::vector<std::string>* args, bool* script_only);
