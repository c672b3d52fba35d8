#include "environment/env_update.h"

#include <assert.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/string_helpers.h"

void qn_setenv(const char* name, const char* value) {
  assert(name != nullptr && value != nullptr);
  debug_trace(__FILE__, __LINE__, "(qn_setenv) setting '%s' to '%s'\n", text_or_null(name),
              text_or_null(value));
  size_t size = strlen(name) + strlen(value) + 2;
  char* entry = static_cast<char*>(checked_alloc(size));
  snprintf(entry, size, "%s=%s", name, value);
  // An accepted entry belongs to the environment from now on, which may keep this very block.
  if (platform::_putenv(entry) != 0) free(entry);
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
