// libFuzzer: quote_spawn_args on vectors cut from the input at its NUL bytes. Whatever the bytes,
// the joined result must split back into the input, each slot must be of its kind and exactly as
// long as its allocation, and the input must stay as it was.
#include <sanitizer/allocator_interface.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "launcher/spawn_quoting.h"
#include "tests/support/command_lines.h"

namespace {

// No bytes make the empty vector; otherwise every NUL starts a further argument.
ArgumentVector cut_at_nul_bytes(const uint8_t* data, size_t size) {
  ArgumentVector arguments;
  if (size == 0) return arguments;
  arguments.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  return arguments;
}

void require(bool holds) {
  if (!holds) abort();
}

void check_slot(const char* argument, const char* slot) {
  bool needs_nothing = argument[0] != '\0' && strpbrk(argument, spawn_special_chars) == nullptr;
  require((slot == argument) == needs_nothing);
  if (slot == argument) return;
  require(__sanitizer_get_allocated_size(slot) == strlen(slot) + 1);
  // Only a surrounded form begins with a double quote: an escaped one begins with a backslash.
  bool surrounded = argument[0] == '\0' || strpbrk(argument, spawn_space_chars) != nullptr;
  require((slot[0] == '"') == surrounded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ArgumentVector arguments = cut_at_nul_bytes(data, size);
  ArgumentVector strings = arguments;
  std::vector<const char*> argv = pointer_vector(strings);
  const char** quoted = quote_spawn_args(argv.data());
  require(strings == arguments);
  for (size_t i = 0; i < arguments.size(); ++i) check_slot(argv[i], quoted[i]);
  require(quoted[arguments.size()] == nullptr);
  require(split_command_line(join_with_blanks(quoted)) == arguments);
  free_quoted_vector(quoted, argv.data());
  return 0;
}
