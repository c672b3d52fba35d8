// The shell wrapper script that does this wrapper's job, as text carried in the executable.
#pragma once

#include <stdio.h>

// Called for each piece of the script in turn: a piece holds at most 79 bytes of one line, the
// line feed in its last, and an empty line comes as a length of 0 (bytes holds its line feed).
using ScriptPieceWriter = bool (*)(const char* bytes, unsigned length, void* context);

// Hands the script, text (the fixed text) with each of values (in ScriptValue's order, NUL after
// NUL) in its place, to write_piece piece by piece, the same pieces on every call whatever the
// values' lengths; says whether every call returned true. A false one does not stop the ones after
// it.
bool for_each_script_piece(const char* text, const char* values, ScriptPieceWriter write_piece,
                           void* context);

// Writes the whole script, text with values, to out in its pieces, an empty line as one fputc, and
// says whether every write went through; a failed write does not stop the ones after it. Neither
// flushes nor closes out.
bool write_wrapper_script(FILE* out, const char* text, const char* values);

// The packing of the script's fixed text in the common code: a byte below 0x80 stands for
// itself; a byte b from 0x80 and the two after it, d low and high, for the packed_run_shortest +
// (b - 0x80) bytes that begin d bytes back in the unpacked text.
inline constexpr unsigned packed_run_shortest = 4;
inline constexpr unsigned long packed_run_longest = packed_run_shortest + 0x7f;
inline constexpr unsigned long packed_run_reach = 0xffff;

// Unpacks the size bytes at packed into unpacked, which has room for the text and its NUL, and
// returns unpacked.
const char* unpack_script_text(const char* packed, unsigned long size, char* unpacked);
