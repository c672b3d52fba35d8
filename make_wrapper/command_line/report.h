// What make-wrapper says on standard error. Its steps hand back what went wrong (problem.h); a
// run says it here, once, at its end. Warnings, which stop nothing, go out as they arise.
#pragma once

#include <string>

#include "make_wrapper/problem.h"

// Says problem, each of its lines as "make-wrapper: LINE", a usage error's with a pointer to
// --help; its status, 0 for none.
int report(const Problem& problem);

// Says "make-wrapper: warning: warning".
void report_warning(const std::string& warning);
