#include "make_wrapper/image/settings_blob.h"

#include <vector>

#include "make_wrapper/emitted/script_filling.h"
#include "make_wrapper/emitted/search_lists.h"
#include "make_wrapper/emitted/wrapper_part.h"
#include "settings_format/settings_format.h"

namespace {

void append_u32(std::string* bytes, size_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes->push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

// Each entry's bytes, in CarriedEntry's order; only a wrapper of a tree that may move carries the
// tree's entry, so that every other wrapper's settings are what they were before there was one.
std::vector<std::string> entry_bytes(const WrapperSettings& s) {
  std::vector<std::string> entries(s.tree_wrapper_dir.empty() ? carried_plain_entry_count
                                                              : carried_entry_count);
  entries[carried_source_file] = wrapper_source_name(s.program_name);
  entries[carried_target_program] = s.target_program;
  entries[carried_exe_path_var] = "PATH";
  entries[carried_exe_path_value] = windows_search_list(s.exe_dirs);
  entries[carried_lib_path_var] = "PATH";
  entries[carried_lib_path_value] = windows_search_list({s.lib_dir});
  entries[carried_banner] = "quarnel wrapper (Pellux quarnel) " + s.quarnel_version + "\n";
  // One entry, each value's NUL between it and the next; the entry's own ends the last.
  std::vector<std::string> values = script_values(s);
  for (const std::string& value : values) entries[carried_script_values] += value + '\0';
  entries[carried_script_values].pop_back();
  if (!s.tree_wrapper_dir.empty()) {
    std::vector<std::string> tree(tree_value_count);
    tree[tree_wrapper_dir] = s.tree_wrapper_dir;
    tree[tree_exe_path_value] = windows_tree_list(s.exe_dirs, s.exe_places);
    tree[tree_lib_path_value] = windows_tree_list({s.lib_dir}, {s.lib_place});
    for (const std::string& value : tree) entries[carried_tree_values] += value + '\0';
    entries[carried_tree_values].pop_back();
  }
  return entries;
}

// A compiled wrapper's section holds the array padded to the array's alignment, which the part
// sets (wrapper_part_definitions); padded alike, the blob is the section's whole contents either
// way.
size_t settings_size_for(size_t size) {
  return (size + settings_alignment - 1) / settings_alignment * settings_alignment;
}

}  // namespace

std::string settings_blob(const WrapperSettings& s) {
  std::vector<std::string> entries = entry_bytes(s);
  std::string head(carried_settings_magic, sizeof carried_settings_magic);
  std::string data;
  std::string table;
  const size_t head_size = carried_settings_head_size(entries.size());
  for (const std::string& entry : entries) {
    append_u32(&table, head_size + data.size());
    append_u32(&table, entry.size());
    data += entry;
    data += '\0';
  }
  data.resize(settings_size_for(head_size + data.size()) - head_size);
  append_u32(&head, head_size + data.size());
  append_u32(&head, entries.size());
  return head + table + data;
}
