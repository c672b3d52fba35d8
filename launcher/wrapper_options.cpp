#include "launcher/wrapper_options.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "script/wrapper_script.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"

const char option_prefix[] = "--qn-";
const char debug_option[] = "--qn-debug";
const char dump_script_option[] = "--qn-dump-script";

// Binary mode, so that every line of the script ends in a bare line feed on every system. The
// switch's result does not matter: the script is written either way. A dump cut short (a full
// disk, a closed pipe) must not pass for a whole one, so every write and the flush are checked.
[[noreturn]] static void dump_wrapper_script(const PackedScriptText& script_text,
                                             const char* script_values) {
  platform::ready_standard_stream(1);
  platform::_setmode(1, platform::binary_mode);
  // On the heap: the file would carry zeroed data of its own.
  char* text = static_cast<char*>(checked_alloc(script_text.unpacked_size + 1));
  unpack_script_text(script_text.bytes, script_text.size, text);
  bool written = write_wrapper_script(stdout, text, script_values);
  if (fflush(stdout) != 0 || !written) {
    int error = errno;
    const char* reason = platform::write_found_no_reader(error)
                             ? "the reader of standard output went away"
                             : strerror(error);
    fatal_error(__FILE__, __LINE__, fatal_text(Message::script_not_written), reason);
  }
  exit(0);
}

static bool starts_with_option_prefix(const char* argument) {
  return strncmp(argument, option_prefix, strlen(option_prefix)) == 0;
}

char** scan_wrapper_options(int argc, char** argv, const PackedScriptText& script_text,
                            const char* script_values, int* forward_count) {
  // Slot 0, the arguments that are not options (argc - 1 at most) and the terminator.
  size_t slots = static_cast<size_t>(argc > 0 ? argc : 1) + 1;
  char** newargz = static_cast<char**>(checked_alloc(slots * sizeof(char*)));
  int k = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (strcmp(argument, dump_script_option) == 0) dump_wrapper_script(script_text, script_values);
    if (strcmp(argument, debug_option) == 0) {
      debug_enabled = 1;
    } else if (starts_with_option_prefix(argument)) {
      fatal_error(__FILE__, __LINE__, fatal_text(Message::unrecognized_option), option_prefix,
                  argument);
    } else {
      newargz[++k] = copy_string(argument);
    }
  }
  newargz[k + 1] = nullptr;
  *forward_count = k + 1;
  return newargz;
}
