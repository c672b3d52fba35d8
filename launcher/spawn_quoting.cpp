#include "launcher/spawn_quoting.h"

#include <assert.h>
#include <stddef.h>
#include <string.h>

#include "support/memory.h"

// The child's start-up separates arguments at blanks and tabs only. The other control bytes are
// quoted as well: it costs two bytes and keeps the argument whole under any reading that splits at
// white space of every kind.
#define SPAWN_CONTROL_BYTES                                                                      \
  "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17" \
  "\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"

const char spawn_special_chars[] = "\"\\ " SPAWN_CONTROL_BYTES;
const char spawn_space_chars[] = " " SPAWN_CONTROL_BYTES;
const char spawn_empty_argument[] = "\"\"";

#undef SPAWN_CONTROL_BYTES

// What an argument needs before it goes on: nothing, escapes, or quotes around it as well.
enum class SpawnNeed { nothing, escapes, quotes };

// One pass, a comparison or three a byte, that stops at the first byte of spawn_space_chars, after
// which nothing more can be needed: msvcrt's strpbrk, on each set in turn, tries every byte
// against every member of the set, some 18 ns a byte.
static SpawnNeed spawn_need_of(const char* argument) {
  SpawnNeed need = SpawnNeed::nothing;
  for (const char* at = argument; *at != '\0'; ++at) {
    unsigned char byte = static_cast<unsigned char>(*at);
    // The blank and the control bytes, which stand below it.
    if (byte <= ' ') return SpawnNeed::quotes;
    if (byte == '"' || byte == '\\') need = SpawnNeed::escapes;
  }
  return need;
}

// The rewritten form's length without its terminator, by the same walk that writes it.
static size_t spawn_rewritten_length(const char* argument, bool surrounded) {
  size_t length = 0;
  size_t backslashes = 0;
  for (const char* at = argument; *at != '\0'; ++at) {
    ++length;
    if (*at == '"') {
      length += backslashes + 1;
      backslashes = 0;
    } else if (*at == '\\') {
      ++backslashes;
    } else {
      backslashes = 0;
    }
  }
  if (surrounded) length += 2 + backslashes;
  return length;
}

static char* spawn_put_backslashes(char* out, size_t count) {
  memset(out, '\\', count);
  return out + count;
}

// One pass that escapes every double quote and, between surrounding quotes, the final run of
// backslashes. Backslashes anywhere else stand for themselves in the child and are copied once.
static char* spawn_rewrite(const char* argument, bool surrounded) {
  size_t length = spawn_rewritten_length(argument, surrounded);
  char* form = static_cast<char*>(checked_alloc(length + 1));
  char* out = form;
  if (surrounded) *out++ = '"';
  size_t backslashes = 0;
  for (const char* at = argument; *at != '\0'; ++at) {
    if (*at == '"') {
      // A run of k backslashes before a double quote becomes 2k + 1, then the quote.
      out = spawn_put_backslashes(out, backslashes + 1);
      backslashes = 0;
    } else if (*at == '\\') {
      ++backslashes;
    } else {
      backslashes = 0;
    }
    *out++ = *at;
  }
  if (surrounded) {
    // A final run of k backslashes becomes 2k, so that the closing quote is not escaped.
    out = spawn_put_backslashes(out, backslashes);
    *out++ = '"';
  }
  *out = '\0';
  assert(static_cast<size_t>(out - form) == length);
  return form;
}

static const char* spawn_quote_one(const char* argument) {
  if (argument[0] == '\0') return copy_string(spawn_empty_argument);
  SpawnNeed need = spawn_need_of(argument);
  if (need == SpawnNeed::nothing) return argument;
  return spawn_rewrite(argument, need == SpawnNeed::quotes);
}

const char** quote_spawn_args(const char* const* argv) {
  assert(argv != nullptr);
  size_t count = 0;
  while (argv[count] != nullptr) ++count;
  const char** quoted = static_cast<const char**>(checked_alloc((count + 1) * sizeof(char*)));
  for (size_t i = 0; i < count; ++i) quoted[i] = spawn_quote_one(argv[i]);
  quoted[count] = nullptr;
  return quoted;
}
