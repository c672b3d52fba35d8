#include "launcher/tree_place.h"

#include <string.h>

#include "platform/runtime.h"
#include "settings_format/carried_values.h"
#include "settings_format/settings_format.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"

// The system reads the ".." of "DIR\..\corvane\.libs" wherever the path goes, the loader's search
// among them, so the wrapper's place is put in front as it stands.
const char* place_tree_list(const CarriedValues& values, unsigned which, const char* wrapper_dir) {
  const char* list = which == tree_exe_path_value ? values.exe_path_value : values.lib_path_value;
  const char* tree_list = values.tree_values;
  if (tree_list == nullptr || platform::_stricmp(wrapper_dir, tree_list) == 0) return list;
  for (; which != 0; --which) tree_list += strlen(tree_list) + 1;

  size_t dir_length = strlen(wrapper_dir);
  // Room for the wrapper's place at every ".", more than the entries that begin with one.
  size_t size = 1;
  for (const char* at = tree_list; *at != '\0'; ++at) size += *at == '.' ? dir_length + 1 : 1;
  char* resolved = static_cast<char*>(checked_alloc(size));
  char* out = resolved;
  for (const char* entry = tree_list; *entry != '\0';) {
    char* start = out;
    bool relative = *entry == '.';
    if (relative) {
      out = static_cast<char*>(memcpy(out, wrapper_dir, dir_length)) + dir_length;
      if (entry[1] == '\\') entry += 2;
    }
    while (*entry != ';' && *entry != '\0') *out++ = *entry++;
    *out = '\0';
    if (relative) {
      debug_trace(__FILE__, __LINE__, trace_text(Message::tree_place), start);
    }
    if (*entry == ';') *out++ = *entry++;
  }
  *out = '\0';
  return resolved;
}
