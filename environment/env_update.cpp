#include "environment/env_update.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/string_helpers.h"

// Changes refused so far, by the limit or by the runtime: how update_search_paths learns that one
// of its own was.
static unsigned env_update_refused_count = 0;

// Windows' runtime stores a value over the system's limit as garbage and reports success, and the
// host's cannot start a program with such a variable: either way the variable is better left as
// it was, which is what a refused change does.
static bool env_update_fits_limit(const char* name, const char* value) {
  size_t size = platform::measure_variable(name, value);
  if (size <= platform::variable_limit) return true;
  debug_trace(__FILE__, __LINE__,
              "(qn_setenv) '%s' not changed: %lu characters, over the limit of %lu\n",
              text_or_null(name), static_cast<unsigned long>(size),
              static_cast<unsigned long>(platform::variable_limit));
  return false;
}

void qn_setenv(const char* name, const char* value) {
  assert(name != nullptr && value != nullptr);
  debug_trace(__FILE__, __LINE__, "(qn_setenv) setting '%s' to '%s'\n", text_or_null(name),
              text_or_null(value));
  if (!env_update_fits_limit(name, value)) {
    ++env_update_refused_count;
    return;
  }
  // Copied, not formatted: snprintf brings half a kilobyte of mingw's code into every wrapper.
  size_t name_length = strlen(name);
  size_t value_length = strlen(value);
  char* entry = static_cast<char*>(checked_alloc(name_length + value_length + 2));
  memcpy(entry, name, name_length);
  entry[name_length] = '=';
  memcpy(entry + name_length + 1, value, value_length + 1);
  // An accepted entry belongs to the environment from now on, which may keep this very block.
  if (platform::_putenv(entry) != 0) {
    free(entry);
    ++env_update_refused_count;
  }
}

static bool env_update_has_text(const char* text) { return text != nullptr && text[0] != '\0'; }

// value, then the variable's current value, with nothing put between them.
static char* env_update_prepended(const char* name, const char* value) {
  return glue_strings(getenv(name), value, 0);
}

void qn_update_exe_path(const char* name, const char* value) {
  debug_trace(__FILE__, __LINE__, "(qn_update_exe_path) modifying '%s' by prepending '%s'\n",
              text_or_null(name), text_or_null(value));
  if (!env_update_has_text(name) || !env_update_has_text(value)) return;
  char* joined = env_update_prepended(name, value);
  // Cut in the fresh copy: the current value belongs to the runtime and the list to the build.
  size_t length = strlen(joined);
  while (length > 0 && joined[length - 1] == ';') joined[--length] = '\0';
  qn_setenv(name, joined);
  free(joined);
}

void qn_update_lib_path(const char* name, const char* value) {
  debug_trace(__FILE__, __LINE__, "(qn_update_lib_path) modifying '%s' by prepending '%s'\n",
              text_or_null(name), text_or_null(value));
  if (!env_update_has_text(name) || !env_update_has_text(value)) return;
  char* joined = env_update_prepended(name, value);
  qn_setenv(name, joined);
  free(joined);
}

// Sets name back to before, its value before the updates (null: unset), unless it holds that.
static void env_update_restore(const char* name, const char* before) {
  const char* now = getenv(name);
  if (now == nullptr ? before == nullptr : before != nullptr && strcmp(now, before) == 0) return;
  debug_trace(__FILE__, __LINE__, "(update_search_paths) a change was refused, '%s' goes back\n",
              name);
  // "NAME=" removes the variable, which is how the caller left it.
  qn_setenv(name, before != nullptr ? before : "");
}

void update_search_paths(const char* exe_var, const char* exe_value, const char* lib_var,
                         const char* lib_value) {
  char* exe_before = copy_string(getenv(exe_var));
  char* lib_before = copy_string(getenv(lib_var));
  unsigned refused_before = env_update_refused_count;
  qn_update_exe_path(exe_var, exe_value);
  // Put in front last, so the library directories stand first in the final value.
  qn_update_lib_path(lib_var, lib_value);
  if (env_update_refused_count != refused_before) {
    env_update_restore(exe_var, exe_before);
    if (strcmp(lib_var, exe_var) != 0) env_update_restore(lib_var, lib_before);
  }
  free(exe_before);
  free(lib_before);
}
