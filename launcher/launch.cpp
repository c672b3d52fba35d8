#include "launcher/launch.h"

#include <stdlib.h>
#include <string.h>

#include "environment/env_update.h"
#include "launcher/command_line_limit.h"
#include "launcher/program_end.h"
#include "launcher/program_watch.h"
#include "launcher/spawn_quoting.h"
#include "launcher/tree_place.h"
#include "paths/find_executable.h"
#include "paths/running_wrapper.h"
#include "settings_format/carried_values.h"
#include "settings_format/settings_format.h"
#include "support/diagnostics.h"
#include "support/memory.h"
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

static void prepare_environment(const char* exe_list, const char* lib_list) {
  qn_setenv("BIN_SH", "xpg4");
  qn_setenv("DUALCASE", "1");
  update_search_paths(exe_path_var, exe_list, lib_path_var, lib_list);
}

static void trace_launch_vector(const char* qn_argv_zero, char** newargz, int forward_count) {
  debug_trace(__FILE__, __LINE__, "(main) qn_argv_zero: %s\n", text_or_null(qn_argv_zero));
  for (int i = 0; i < forward_count; ++i) {
    debug_trace(__FILE__, __LINE__, "(main) newargz[%d]: %s\n", i, text_or_null(newargz[i]));
  }
}

int run_target_program(const char* started_as, char** newargz, int forward_count,
                       platform::TextForm form) {
  char* found = locate_running_wrapper(find_executable(started_as));
  if (found == nullptr) fatal_error(__FILE__, __LINE__, "couldn't find %s", started_as);
  debug_trace(__FILE__, __LINE__, "(main) found exe (before symlink chase) at: %s\n", found);
  char* wrapper_dir = resolve_links(found);
  debug_trace(__FILE__, __LINE__, "(main) found exe (after symlink chase) at: %s\n", wrapper_dir);
  free(found);

  char* found_file = split_off_file_name(wrapper_dir);
  char* wrapper_file = name_with_exe_ending(found_file);
  free(found_file);
  char* target_file = name_with_exe_ending(path_tail(target_program));
  debug_trace(__FILE__, __LINE__, "(main) quarnel target name: %s\n", target_file);

  // Slot 0, the name the program receives, follows the wrapper's own file; the program started
  // is the configured target. Both lie in .libs beside the wrapper.
  newargz[0] = launch_path_in_libs(wrapper_dir, wrapper_file);
  char* qn_argv_zero = launch_path_in_libs(wrapper_dir, target_file);
  // A wrapper of a tree that may move takes the tree's directories from where it runs.
  const char* exe_list = place_tree_list(tree_exe_path_value, wrapper_dir);
  const char* lib_list = place_tree_list(tree_lib_path_value, wrapper_dir);
  free(target_file);
  free(wrapper_dir);
  free(wrapper_file);

  prepare_environment(exe_list, lib_list);
  trace_launch_vector(qn_argv_zero, newargz, forward_count);
  const char** quoted = quote_spawn_args(newargz);
  if (!command_line_fits(quoted, form)) return program_not_started_status;
  platform::ProgramRun run = spawn_watched_and_wait(qn_argv_zero, quoted, form);
  if (!run.started) {
    debug_trace(__FILE__, __LINE__, "(main) failed to launch target \"%s\": %s\n", qn_argv_zero,
                text_or_null(strerror(run.error)));
    return program_not_started_status;
  }
  trace_program_end(run.exit_code);
  return static_cast<int>(run.exit_code);
}
