#include "script/wrapper_script.h"

#include <string.h>

#include "script/wrapper_script_text.h"

namespace {

// No write carries more than this many bytes, so a long line goes out in several pieces.
constexpr unsigned script_piece_limit = 79;

struct PieceBuffer {
  char bytes[script_piece_limit];
  unsigned length;
  bool at_line_start;
  bool written;
};

// Adds c to the piece, which goes out when c ends its line or fills it.
void add_to_piece(PieceBuffer* piece, char c, ScriptPieceWriter write_piece, void* context) {
  piece->bytes[piece->length++] = c;
  if (c != '\n' && piece->length < script_piece_limit) return;
  bool empty_line = piece->at_line_start && piece->length == 1 && c == '\n';
  piece->written =
      write_piece(piece->bytes, empty_line ? 0 : piece->length, context) && piece->written;
  piece->at_line_start = c == '\n';
  piece->length = 0;
}

bool write_to_file(const char* bytes, unsigned length, void* out) {
  FILE* file = static_cast<FILE*>(out);
  if (length == 0) return fputc('\n', file) != EOF;
  return fwrite(bytes, 1, length, file) == length;
}

}  // namespace

bool for_each_script_piece(const char* text, const char* values, ScriptPieceWriter write_piece,
                           void* context) {
  PieceBuffer piece{{}, 0, true, true};
  for (const char* at = text; *at != '\0'; ++at) {
    unsigned char c = static_cast<unsigned char>(*at);
    if (c > script_value_count) {
      add_to_piece(&piece, *at, write_piece, context);
      continue;
    }
    const char* value = values;
    for (unsigned skipped = 1; skipped < c; ++skipped) value += strlen(value) + 1;
    for (; *value != '\0'; ++value) {
      add_to_piece(&piece, *value, write_piece, context);
    }
  }
  // The text ends in a line feed, which sent its last piece.
  return piece.written;
}

bool write_wrapper_script(FILE* out, const char* text, const char* values) {
  return for_each_script_piece(text, values, write_to_file, out);
}

const char* unpack_script_text(const char* packed, unsigned long size, char* unpacked) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(packed);
  const unsigned char* end = in + size;
  char* out = unpacked;
  while (in < end) {
    unsigned byte = *in++;
    if (byte < 0x80) {
      *out++ = static_cast<char>(byte);
      continue;
    }
    unsigned length = byte - 0x80 + packed_run_shortest;
    unsigned distance = in[0] | in[1] << 8;
    in += 2;
    // A byte at a time: a run may overlap the bytes it copies.
    for (; length != 0; --length, ++out) *out = out[-static_cast<long>(distance)];
  }
  *out = '\0';
  return unpacked;
}
