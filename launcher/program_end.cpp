#include "launcher/program_end.h"

#include "platform/runtime.h"
#include "support/diagnostics.h"

// A program that ends before its first instruction, when the loader cannot set it up, looks
// like any other failure to the wrapper's caller; the status and its meaning tell them apart.
void trace_program_end(uint32_t code) {
  const char* meaning = platform::describe_exit_status(code);
  debug_trace(__FILE__, __LINE__, "(main) target ended with status %lu (0x%08lX)%s%s\n",
              static_cast<unsigned long>(code), static_cast<unsigned long>(code),
              meaning != nullptr ? ": " : "", meaning != nullptr ? meaning : "");
}
