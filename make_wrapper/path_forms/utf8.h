// Checking that text is UTF-8, as every name and directory a wrapper carries must be: the
// wrapper runs with the UTF-8 code page, so that those bytes are the characters the system sees.
#pragma once

#include <string>

#include "make_wrapper/problem.h"

// None when text is valid UTF-8, otherwise a usage error that says what is wrong with it and where,
// for the caller to name what text is: a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a code point beyond U+10FFFF, or a byte that never stands in UTF-8.
Problem utf8_problem(const std::string& text);

// The length of valid UTF-8 text in UTF-16 code units, in which Windows measures a path.
size_t utf16_length(const std::string& text);
