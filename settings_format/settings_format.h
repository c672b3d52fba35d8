// The settings a wrapper carries in a section of its own image, what differs from one wrapper to
// the next: make-wrapper writes them, stamped or compiled in, the same bytes either way, and the
// wrapper reads them at start-up. Offsets from their own start and no pointer, so the image needs
// no relocation for them. Both programs include this file, and it includes nothing of either.
// Layout, every number a little-endian 32-bit value:
//   the magic, 8 bytes                       carried_settings_magic
//   the total length, the magic included
//   the number of entries                    carried_plain_entry_count, or carried_entry_count
//                                            for a wrapper of a tree that may move
//   per entry, in CarriedEntry's order       its offset from the start, its length
//   the entries' bytes, each a text and a NUL that its length leaves out, read in place
//   NULs up to the total length, a multiple of settings_alignment
#pragma once

#include <stddef.h>

// The magic they begin with, the section that holds them in a stamped and a compiled wrapper
// alike, and the alignment of a compiled wrapper's array, which their size is a multiple of.
inline constexpr char carried_settings_magic[8] = {'Q', 'N', 'S', 'E', 'T', '2', '\0', '\0'};
inline constexpr char settings_section_name[] = ".qnset";
inline constexpr size_t settings_alignment = 32;

enum CarriedEntry {
  carried_source_file,     // the file every message names, ./.libs/qn-NAME.cpp
  carried_target_program,  // target_program
  carried_exe_path_var,
  carried_exe_path_value,
  carried_lib_path_var,
  carried_lib_path_value,
  carried_banner,         // wrapper_banner
  carried_script_values,  // wrapper_script_values, script_value_count texts in one entry
  // Only a wrapper of a tree that may move carries the rest, so that every other wrapper's
  // settings stay as they were.
  carried_plain_entry_count,
  carried_tree_values = carried_plain_entry_count,  // tree_values, TreeValue's texts
  carried_entry_count
};

// What a wrapper of a tree that may move carries besides, in the order its one entry holds them:
// the directory the wrapper was made in, full and with its final separator, and both lists again
// with each directory inside the tree relative to that one (".\.libs;..\corvane\.libs;").
enum TreeValue { tree_wrapper_dir, tree_exe_path_value, tree_lib_path_value, tree_value_count };

// The values the script's fixed text names, in the order the script's entry carries them.
enum ScriptValue {
  script_program_name,
  script_target_program,
  script_version,
  script_sed,
  script_notinst_deplibs,  // quoted for the shell's single quotes
  script_exe_search_list,  // quoted for its double quotes
  script_lib_search_list,  // quoted for its double quotes
  script_value_count
};

// The size of the head before the entries' bytes, for count entries.
constexpr size_t carried_settings_head_size(unsigned count) { return 16 + 8 * count; }
