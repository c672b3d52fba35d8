// Taking paths apart and putting strings together, byte by byte. "/" and "\" both separate
// components; a letter and ":" at the very start are a drive prefix.
#pragma once

// True when path begins with a drive prefix: a letter by the runtime's default locale (A to Z, a
// to z) and ":".
bool has_drive_prefix(const char* path);

// The last component of path: a position inside path, after its last separator or its drive
// prefix. Empty when path ends in a separator or is a drive prefix alone.
const char* path_tail(const char* path);

// Shortens text in place by one trailing suffix, when it ends so (letter case counts). Yields
// the position where the suffix begins or would begin.
char* cut_suffix(char* text, const char* suffix);

// A new string: base then piece when at_end is nonzero, piece then base when it is zero. A null
// or empty base gives a copy of piece.
char* glue_strings(const char* base, const char* piece, int at_end);
