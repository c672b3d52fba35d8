#include "launcher/launch.h"

#include <stdlib.h>
#include <string.h>

#include "environment/env_update.h"
#include "launcher/command_line_limit.h"
#include "launcher/program_watch.h"
#include "launcher/spawn_quoting.h"
#include "launcher/tree_place.h"
#include "paths/find_executable.h"
#include "paths/running_wrapper.h"
#include "settings_format/settings_format.h"
#include "support/diagnostics.h"
#include "support/memory.h"
#include "support/messages.h"
#include "support/string_helpers.h"

// A fresh copy of the file name with exactly one ".exe" at its end: one existing ending (letter
// case counts) is taken off first, so "x", "x.exe" and "x.exe.exe" give "x.exe", "x.exe" and
// "x.exe.exe".
static char* name_with_exe_ending(const char* file_name) {
  char* cut = copy_string(file_name);
  cut_suffix(cut, ".exe");
  char* named = glue_strings(cut, ".exe", 1);
  free(cut);
  return named;
}

static void turn_backslashes_into_slashes(char* path) {
  for (; *path != '\0'; ++path) {
    if (*path == '\\') *path = '/';
  }
}

// wrapper_dir, ".libs/" and file_name, each measured once, in one fresh block, with every
// backslash turned into "/".
static char* launch_path_in_libs(const char* wrapper_dir, const char* file_name) {
  static const char libs[] = ".libs/";
  size_t dir_length = strlen(wrapper_dir);
  size_t libs_length = sizeof libs - 1;
  size_t name_length = strlen(file_name);
  char* path = static_cast<char*>(checked_alloc(dir_length + libs_length + name_length + 1));
  memcpy(path, wrapper_dir, dir_length);
  memcpy(path + dir_length, libs, libs_length);
  memcpy(path + dir_length + libs_length, file_name, name_length + 1);
  turn_backslashes_into_slashes(path);
  return path;
}

// Splits the located wrapper path in place: it keeps the directory with its trailing separator
// (or the bare drive prefix), and the file name comes back as a fresh string.
static char* split_off_file_name(char* path) {
  char* file_name = copy_string(path_tail(path));
  cut_suffix(path, file_name);
  return file_name;
}

static void prepare_environment(const CarriedValues& values, const char* exe_list,
                                const char* lib_list) {
  qn_setenv("BIN_SH", "xpg4");
  qn_setenv("DUALCASE", "1");
  update_search_paths(values.exe_path_var, exe_list, values.lib_path_var, lib_list);
}

// One function, long as it is, so that each "(main)" line of the launch is written where its
// label says (support/messages.h).
int run_target_program(const char* started_as, char** newargz, int forward_count,
                       platform::TextForm form, const CarriedValues& values) {
  char* found = locate_running_wrapper(find_executable(started_as));
  if (found == nullptr) fatal_error(__FILE__, __LINE__, fatal_text(Message::not_found), started_as);
  debug_trace(__FILE__, __LINE__, trace_text(Message::found_before_links), found);
  char* wrapper_dir = resolve_links(found);
  debug_trace(__FILE__, __LINE__, trace_text(Message::found_after_links), wrapper_dir);
  free(found);

  char* found_file = split_off_file_name(wrapper_dir);
  char* wrapper_file = name_with_exe_ending(found_file);
  free(found_file);
  char* target_file = name_with_exe_ending(path_tail(values.target_program));
  debug_trace(__FILE__, __LINE__, trace_text(Message::target_name), target_file);

  // Slot 0, the name the program receives, follows the wrapper's own file; the program started
  // is the configured target. Both lie in .libs beside the wrapper.
  newargz[0] = launch_path_in_libs(wrapper_dir, wrapper_file);
  char* qn_argv_zero = launch_path_in_libs(wrapper_dir, target_file);
  // A wrapper of a tree that may move takes the tree's directories from where it runs.
  const char* exe_list = place_tree_list(values, tree_exe_path_value, wrapper_dir);
  const char* lib_list = place_tree_list(values, tree_lib_path_value, wrapper_dir);
  free(target_file);
  free(wrapper_dir);
  free(wrapper_file);

  prepare_environment(values, exe_list, lib_list);
  debug_trace(__FILE__, __LINE__, trace_text(Message::qn_argv_zero), text_or_null(qn_argv_zero));
  for (int i = 0; i < forward_count; ++i) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::newargz), i, text_or_null(newargz[i]));
  }
  const char** quoted = quote_spawn_args(newargz);
  size_t line_size = command_line_size(quoted, form);
  if (line_size > platform::command_line_limit) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::not_launching),
                static_cast<unsigned long>(line_size),
                static_cast<unsigned long>(platform::command_line_limit));
    return program_not_started_status;
  }
  platform::ProgramRun run = spawn_watched_and_wait(qn_argv_zero, quoted, form);
  if (!run.started) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::launch_failed), qn_argv_zero,
                text_or_null(strerror(run.error)));
    return program_not_started_status;
  }
  // A program that ends before its first instruction, when the loader cannot set it up, looks
  // like any other failure to the wrapper's caller; the status and its meaning tell them apart.
  const char* meaning = platform::describe_exit_status(run.exit_code);
  debug_trace(__FILE__, __LINE__, trace_text(Message::target_ended),
              static_cast<unsigned long>(run.exit_code), static_cast<unsigned long>(run.exit_code),
              meaning != nullptr ? ": " : "", meaning != nullptr ? meaning : "");
  return static_cast<int>(run.exit_code);
}
