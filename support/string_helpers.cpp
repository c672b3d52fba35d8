/*
 * Finds path components and cuts or joins strings byte by byte. cut_suffix writes into the
 * caller's own buffer, while glue_strings returns a new heap block that the caller must free.
 */
#include "support/string_helpers.h"

#include <assert.h>
#include <ctype.h>
#include <string.h>

#include "support/memory.h"

static bool is_path_separator(char c) { return c == '/' || c == '\\'; }

bool has_drive_prefix(const char* path) {
  // The cast keeps bytes above 127 in the range isalpha accepts. An empty path stops at its NUL,
  // so path[1] is not read.
  return isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

const char* path_tail(const char* path) {
  const char* scan = has_drive_prefix(path) ? path + 2 : path;
  const char* tail = scan;
  for (; *scan != '\0'; ++scan) {
    if (is_path_separator(*scan)) tail = scan + 1;
  }
  return tail;
}

char* cut_suffix(char* text, const char* suffix) {
  assert(text != nullptr && suffix != nullptr);
  size_t text_length = strlen(text);
  size_t suffix_length = strlen(suffix);
  if (text_length < suffix_length) return text;
  // For "demo_roster.exe" and ".exe" this is 15 - 4, offset 11. The length check above keeps the
  // subtraction from wrapping.
  char* candidate = text + (text_length - suffix_length);
  if (strcmp(candidate, suffix) == 0) *candidate = '\0';
  return candidate;
}

char* glue_strings(const char* base, const char* piece, int at_end) {
  assert(piece != nullptr);
  if (base == nullptr || base[0] == '\0') return copy_string(piece);
  size_t base_length = strlen(base);
  size_t piece_length = strlen(piece);
  char* glued = static_cast<char*>(checked_alloc(base_length + piece_length + 1));
  const char* first = at_end ? base : piece;
  const char* second = at_end ? piece : base;
  size_t first_length = at_end ? base_length : piece_length;
  memcpy(glued, first, first_length);
  // The extra byte is the NUL of the second string, which ends the result.
  memcpy(glued + first_length, second, strlen(second) + 1);
  return glued;
}
