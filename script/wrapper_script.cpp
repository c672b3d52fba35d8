#include "script/wrapper_script.h"

#include "script/wrapper_script_text.h"

bool write_wrapper_script(FILE* out) {
  const char* piece = wrapper_script_text;
  bool written = true;
  for (unsigned i = 0; i < wrapper_script_piece_count; ++i) {
    unsigned length = wrapper_script_pieces[i];
    if (length == 0) {
      written = fputc('\n', out) != EOF && written;
      piece += 1;
    } else {
      written = fwrite(piece, 1, length, out) == length && written;
      piece += length;
    }
  }
  return written;
}
