#include "launcher/entry.h"

#include <string.h>

#include "launcher/launch.h"
#include "launcher/wrapper_options.h"
#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"
#include "support/string_helpers.h"

int run_wrapper(int argc, char** argv, const CarriedValues& values,
                const PackedScriptText& script_text) {
  // A program started with an empty argument vector has no name, and then fails to find itself.
  const char* started_as = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  program_name = copy_string(path_tail(started_as));

  // What the system holds where the runtime's narrow reading lost part of it.
  int count = 0;
  platform::TextForm form = platform::TextForm::ansi;
  char** arguments = platform::arguments_as_held(argc, argv, &count, &form);
  int forward_count = 0;
  char** newargz =
      scan_wrapper_options(count, arguments, script_text, values.script_values, &forward_count);

  // The banner is carried with its line feed, which the trace adds to every line itself (an empty
  // banner's length of -1 is no precision).
  debug_trace(__FILE__, __LINE__, trace_text(Message::banner),
              static_cast<int>(strlen(values.banner)) - 1, values.banner);
  debug_trace(__FILE__, __LINE__, trace_text(Message::argv_zero), started_as);
  debug_trace(__FILE__, __LINE__, trace_text(Message::program_name), program_name);
  return run_target_program(started_as, newargz, forward_count, form, values);
}
