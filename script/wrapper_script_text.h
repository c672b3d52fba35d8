// The script one wrapper carries, taken from its settings at start-up.
#pragma once

// The whole text, every line ending in a line feed.
extern const char* wrapper_script_text;
// The pieces the text is written in, in order, by their lengths: a piece holds at most 79 bytes
// of one line, the line feed included, and a 0 stands for an empty line, which goes out as a
// single line feed.
extern const unsigned char* wrapper_script_pieces;
extern unsigned wrapper_script_piece_count;
