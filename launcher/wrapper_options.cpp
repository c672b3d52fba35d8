#include "launcher/wrapper_options.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "script/wrapper_script.h"
#include "support/diagnostics.h"
#include "support/memory.h"

const char option_prefix[] = "--qn-";
const char debug_option[] = "--qn-debug";
const char dump_script_option[] = "--qn-dump-script";

// Binary mode, so that every line of the script ends in a bare line feed on every system. The
// switch's result does not matter: the script is written either way. A dump cut short (a full
// disk, a closed pipe) must not pass for a whole one, so every write and the flush are checked.
[[noreturn]] static void dump_wrapper_script() {
  platform::_setmode(1, platform::binary_mode);
  bool written = write_wrapper_script(stdout);
  if (fflush(stdout) != 0 || !written) {
    fatal_error(__FILE__, __LINE__, "cannot write the script: %s", strerror(errno));
  }
  exit(0);
}

static bool starts_with_option_prefix(const char* argument) {
  return strncmp(argument, option_prefix, strlen(option_prefix)) == 0;
}

int scan_wrapper_options(int argc, char** argv, char** newargz) {
  int k = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (strcmp(argument, dump_script_option) == 0) dump_wrapper_script();
    if (strcmp(argument, debug_option) == 0) {
      debug_enabled = 1;
    } else if (starts_with_option_prefix(argument)) {
      fatal_error(__FILE__, __LINE__, "unrecognized %s option: '%s'", option_prefix, argument);
    } else {
      newargz[++k] = copy_string(argument);
    }
  }
  newargz[k + 1] = nullptr;
  return k + 1;
}
