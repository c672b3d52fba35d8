#include "launcher/command_line_limit.h"

#include "platform/runtime.h"
#include "support/diagnostics.h"

// The spawn call joins the strings with single blanks; the terminator counts against the limit.
static size_t command_line_size(const char* const* quoted) {
  size_t size = 1;
  for (const char* const* at = quoted; *at != nullptr; ++at) {
    if (at != quoted) ++size;
    size += platform::measure_text(*at);
  }
  return size;
}

// The quoting and slot 0's longer path can make the program's command line longer than the
// wrapper's own, which fitted.
bool command_line_fits(const char* const* quoted) {
  size_t size = command_line_size(quoted);
  if (size <= platform::command_line_limit) return true;
  debug_trace(__FILE__, __LINE__,
              "(main) not launching: command line of %lu characters, over the limit of %lu\n",
              static_cast<unsigned long>(size),
              static_cast<unsigned long>(platform::command_line_limit));
  return false;
}
