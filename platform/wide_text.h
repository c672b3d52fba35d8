// Wide text: any sequence of UTF-16 units, lone surrogates included, as bytes that the rest of the
// wrapper can handle as it handles the ANSI code page's text. Each unit or surrogate pair takes
// the bytes that UTF-8 gives its code point; a lone surrogate takes the three bytes that UTF-8
// would give its value, which no valid UTF-8 holds. A blank, a tab, a double quote and a
// backslash are the one byte each that they are in every ANSI code page, so the quoting of a
// spawn reads and writes wide text as it does the ANSI form. Plain code, the same on every system.
#pragma once

#include <stddef.h>

namespace platform {

// The wide text of count units: a fresh string from malloc, or null when memory runs out.
char* wide_text_of_units(const char16_t* units, size_t count);

// The UTF-16 units of text, into out with a terminating 0 unless out is null; yields their number
// without the terminator. A byte that begins no sequence of wide text gives U+FFFD on its own.
size_t units_of_wide_text(const char* text, char16_t* out);

}  // namespace platform
