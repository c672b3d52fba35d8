#include "paths/tree_place.h"

#include <string.h>

#include "support/diagnostics.h"
#include "support/memory.h"

static char tree_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The system reads the ".." of "DIR\..\corvane\.libs" wherever the path goes, the loader's search
// among them, so the wrapper's place is put in front as it stands.
const char* place_tree_list(const char* list, const char* tree_list, const char* wrapper_dir,
                            const char* made_dir) {
  if (tree_list == nullptr) return list;
  const char* at = wrapper_dir;
  while (*at != '\0' && tree_lower(*at) == tree_lower(*made_dir)) ++at, ++made_dir;
  if (*at == *made_dir) return list;

  size_t dir_length = at - wrapper_dir + strlen(at);
  // Room for the wrapper's place at every ".", more than the entries that begin with one.
  size_t size = 1;
  for (at = tree_list; *at != '\0'; ++at) size += *at == '.' ? dir_length + 1 : 1;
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
      debug_trace(__FILE__, __LINE__, "(place_tree_list) from the wrapper's place: %s\n", start);
    }
    if (*entry == ';') *out++ = *entry++;
  }
  *out = '\0';
  return resolved;
}
