// The wrapper's entry point: takes its own options out of the command line, then starts the real
// program from .libs with the rest.
#include <stddef.h>

#include "launcher/build_config.h"
#include "launcher/launch.h"
#include "launcher/wrapper_options.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/string_helpers.h"

int main(int argc, char** argv) {
  // A program started with an empty argument vector has no name, and then fails to find itself.
  const char* started_as = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  program_name = copy_string(path_tail(started_as));

  size_t slots = static_cast<size_t>(argc > 0 ? argc : 1) + 1;
  char** newargz = static_cast<char**>(checked_alloc(slots * sizeof(char*)));
  int forward_count = scan_wrapper_options(argc, argv, newargz);

  debug_trace(__FILE__, __LINE__, "%s", wrapper_banner);
  debug_trace(__FILE__, __LINE__, "(main) argv[0]: %s\n", started_as);
  debug_trace(__FILE__, __LINE__, "(main) program_name: %s\n", program_name);
  return run_target_program(started_as, newargz, forward_count);
}
