// POSIX only: the stand-in for msvcrt's _putenv. It has a file of its own so that a test can link
// a _putenv of its own in its place, as one that refuses every change.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"

namespace platform {

// Every entry putenv accepted, so that one replaced by a later entry for the same variable is
// still owned by the environment, as msvcrt's own copy would be, and no leak checker counts it.
static const char** runtime_accepted_entries = nullptr;
static size_t runtime_accepted_count = 0;

static bool runtime_keep_entry(const char* entry) {
  size_t size = (runtime_accepted_count + 1) * sizeof *runtime_accepted_entries;
  void* grown = realloc(static_cast<void*>(runtime_accepted_entries), size);
  if (grown == nullptr) return false;
  runtime_accepted_entries = static_cast<const char**>(grown);
  runtime_accepted_entries[runtime_accepted_count++] = entry;
  return true;
}

// POSIX putenv keeps the pointer, as msvcrt's copy semantics allow the caller to; "NAME=" sets
// an empty value here, where msvcrt would remove the variable.
int _putenv(const char* entry) {
  if (strchr(entry, '=') == nullptr || entry[0] == '=') {
    errno = EINVAL;
    return -1;
  }
  if (!runtime_keep_entry(entry)) {
    errno = ENOMEM;
    return -1;
  }
  if (putenv(const_cast<char*>(entry)) != 0) {
    --runtime_accepted_count;  // refused: the caller releases it
    return -1;
  }
  return 0;
}

}  // namespace platform
