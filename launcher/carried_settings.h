// The settings a wrapper carries in a section of its own image, and their reading at start-up:
// what differs from one wrapper to the next, the script's values among them, whose fixed text
// every wrapper's common code holds.
// make-wrapper writes them, stamped into a prebuilt wrapper or compiled into one as an array:
// the same bytes either way. They hold offsets from their own start and no pointer, so the image
// needs no relocation for them.
//
// Layout, every number a little-endian 32-bit value:
//   the magic, 8 bytes                       "QNSET2\0\0"
//   the total length, the magic included
//   the number of entries                    carried_plain_entry_count, or carried_entry_count
//                                            for a wrapper of a tree that may move
//   per entry, in CarriedEntry's order       its offset from the start, its length
//   the entries' bytes; every entry is text followed by a NUL, which its length leaves out, so
//   that the wrapper reads it in place
//   NULs up to the total length, a multiple of 32, the alignment of a compiled wrapper's array
#pragma once

#include <stddef.h>

#include "script/wrapper_script_text.h"

inline constexpr char carried_settings_magic[8] = {'Q', 'N', 'S', 'E', 'T', '2', '\0', '\0'};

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
  carried_tree_wrapper_dir = carried_plain_entry_count,  // tree_wrapper_dir
  carried_tree_exe_path_value,
  carried_tree_lib_path_value,
  carried_entry_count
};

// The size of the head before the entries' bytes, for count entries.
constexpr size_t carried_settings_head_size(unsigned count) { return 16 + 8 * count; }

// Takes the settings in the size bytes at settings as the build configuration and the script
// (build_config.h, wrapper_script_text.h); false when settings is null or they are not whole
// settings of this layout, and then what was taken is of no use.
bool take_carried_settings(const unsigned char* settings, size_t size);
