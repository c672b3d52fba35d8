#include "support/memory.h"

#include <stdlib.h>
#include <string.h>

#include "support/diagnostics.h"
#include "support/messages.h"

void exit_memory_exhausted() {
  fatal_error(__FILE__, __LINE__, fatal_text(Message::memory_exhausted));
}

void* checked_alloc(size_t size) {
  void* block = malloc(size);
  if (block == nullptr) exit_memory_exhausted();
  return block;
}

char* copy_string(const char* text) {
  if (text == nullptr) return nullptr;
  // The size counts the NUL, so memcpy brings the terminator along.
  size_t size = strlen(text) + 1;
  char* copy = static_cast<char*>(checked_alloc(size));
  memcpy(copy, text, size);
  return copy;
}
