#include "environment/env_update.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"
#include "support/string_helpers.h"

bool qn_setenv(const char* name, const char* value) {
  assert(name != nullptr && value != nullptr);
  debug_trace(__FILE__, __LINE__, trace_text(Message::setting), text_or_null(name),
              text_or_null(value));
  // Windows' runtime stores a value over the system's limit as garbage and reports success, and
  // the host's cannot start a program with such a variable: either way the variable is better
  // left as it was, which is what a refused change does.
  size_t size = platform::measure_variable(name, value);
  if (size > platform::variable_limit) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::not_changed), text_or_null(name),
                static_cast<unsigned long>(size),
                static_cast<unsigned long>(platform::variable_limit));
    return false;
  }
  // Copied, not formatted: snprintf brings half a kilobyte of mingw's code into every wrapper.
  size_t name_length = strlen(name);
  size_t value_length = strlen(value);
  char* entry = static_cast<char*>(checked_alloc(name_length + value_length + 2));
  memcpy(entry, name, name_length);
  entry[name_length] = '=';
  memcpy(entry + name_length + 1, value, value_length + 1);
  // An accepted entry belongs to the environment from now on, which may keep this very block.
  if (platform::_putenv(entry) == 0) return true;
  free(entry);
  return false;
}

static bool env_update_has_text(const char* text) { return text != nullptr && text[0] != '\0'; }

// value, then the variable's current value, with nothing put between them.
static char* env_update_prepended(const char* name, const char* value) {
  return glue_strings(getenv(name), value, 0);
}

bool qn_update_exe_path(const char* name, const char* value) {
  debug_trace(__FILE__, __LINE__, trace_text(Message::exe_path), text_or_null(name),
              text_or_null(value));
  if (!env_update_has_text(name) || !env_update_has_text(value)) return true;
  char* joined = env_update_prepended(name, value);
  // Cut in the fresh copy: the current value belongs to the runtime and the list to the build.
  size_t length = strlen(joined);
  while (length > 0 && joined[length - 1] == ';') joined[--length] = '\0';
  bool changed = qn_setenv(name, joined);
  free(joined);
  return changed;
}

bool qn_update_lib_path(const char* name, const char* value) {
  debug_trace(__FILE__, __LINE__, trace_text(Message::lib_path), text_or_null(name),
              text_or_null(value));
  if (!env_update_has_text(name) || !env_update_has_text(value)) return true;
  char* joined = env_update_prepended(name, value);
  bool changed = qn_setenv(name, joined);
  free(joined);
  return changed;
}

// The directories of both lists, library list first as in the final value, each ending in a NUL
// in one fresh block, whose end comes back in end: an empty entry is one NUL.
static char* env_update_split_lists(const char* lib_value, const char* exe_value, char** end) {
  char* lib_list = glue_strings(lib_value, ";", 1);
  char* all = glue_strings(lib_list, exe_value, 1);
  free(lib_list);
  *end = all + strlen(all);
  for (char* at = all; *at != '\0'; ++at) {
    if (*at == ';') *at = '\0';
  }
  return all;
}

// Whether entry, one of the entries from all on, names a directory that does not exist and that
// no entry before it names: a directory that both lists hold is named once.
static bool env_update_first_missing(const char* all, const char* entry) {
  const char* earlier = all;
  while (earlier < entry && strcmp(earlier, entry) != 0) earlier += strlen(earlier) + 1;
  unsigned short mode = 0;
  return entry[0] != '\0' && earlier == entry && platform::read_file_mode(entry, &mode) != 0;
}

// A traced run names each directory of the lists that does not exist: a tree that was moved or
// copied leaves its wrapper naming the old directories.
void update_search_paths(const char* exe_var, const char* exe_value, const char* lib_var,
                         const char* lib_value) {
  if (!qn_update_exe_path(exe_var, exe_value)) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::list_refused), exe_var, "executable");
  }
  // Put in front last, so the library directories stand first in the final value.
  if (!qn_update_lib_path(lib_var, lib_value)) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::list_refused), lib_var, "library");
  }
  if (debug_enabled == 0) return;
  char* end = nullptr;
  char* all = env_update_split_lists(lib_value, exe_value, &end);
  for (char* entry = all; entry < end; entry += strlen(entry) + 1) {
    if (env_update_first_missing(all, entry)) {
      debug_trace(__FILE__, __LINE__, trace_text(Message::missing_directory), entry);
    }
  }
  free(all);
}
