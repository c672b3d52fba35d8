#include "launcher/command_line_limit.h"

#include "platform/runtime.h"
#include "platform/wide_text.h"

// Wide text is counted as the units it stands for, which the ANSI code page's count of its bytes
// need not be. Slot 0, the program's name, is always in the ANSI code page.
static size_t command_line_argument_size(const char* argument, platform::TextForm form) {
  if (form == platform::TextForm::wide) return platform::units_of_wide_text(argument, nullptr);
  return platform::measure_text(argument);
}

// The spawn call joins the strings with single blanks; the terminator counts against the limit.
size_t command_line_size(const char* const* quoted, platform::TextForm form) {
  size_t size = 1;
  for (const char* const* at = quoted; *at != nullptr; ++at) {
    if (at != quoted) ++size;
    size += command_line_argument_size(*at, at == quoted ? platform::TextForm::ansi : form);
  }
  return size;
}
