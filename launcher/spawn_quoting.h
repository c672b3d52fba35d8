// Quoting of an argument vector for the platform's spawn call, which joins the strings with single
// blanks and adds no quoting, so that the child's start-up splits its command line back into
// exactly these strings.
#pragma once

// Double quote, backslash, blank and every byte from 0x01 to 0x1F: an argument holding none of them
// goes to the child as it is.
extern const char spawn_special_chars[];

// Blank and every byte from 0x01 to 0x1F: an argument holding one of them is put between double
// quotes.
extern const char spawn_space_chars[];

// Two double quotes: what stands in the quoted vector for an empty argument.
extern const char spawn_empty_argument[];

// A fresh null-terminated vector with one slot for each string of argv, in order. A slot holds
// argv's own pointer when its string needs nothing, otherwise a fresh quoted or escaped string.
// Changes nothing in argv. The caller owns the vector and its fresh strings; the shared ones stay
// argv's. Slot 0 follows the same rules. Some runtimes read the program name by simpler rules,
// where only double quotes count; a program path holds none and does not end in a backslash, so
// such a reading gives it back unchanged too.
const char** quote_spawn_args(const char* const* argv);
