#include "make_wrapper/files/making.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "make_wrapper/command_line/report.h"
#include "make_wrapper/system/tool_host.h"

namespace {

// The longest file name, in bytes, that the file systems make-wrapper writes to take.
constexpr size_t longest_file_name = 255;

// What ends the name of a file of a run's own: its work files, and a running wrapper it moved
// aside, which a later run removes once it has ended.
constexpr char work_file_ending[] = ".partial";
constexpr char moved_aside_ending[] = ".old";

// A name that no other run on this machine uses at the same time, which fits wherever name
// does: name is cut, at the start of a character, to leave room for what marks the run.
std::string name_of_this_run(const std::string& dir, const std::string& name,
                             const char* ending = work_file_ending) {
  static int count = 0;
  static const unsigned long process = tool_host::process_id();
  // Appended piece by piece: g++ 12 takes a chain of + here for an overlapping copy (-Wrestrict).
  std::string mark = ".";
  mark += std::to_string(process);
  mark += "-";
  mark += std::to_string(++count);
  mark += ending;
  size_t kept = std::min(name.size(), longest_file_name - 1 - mark.size());
  while (kept > 0 && kept < name.size() && (name[kept] & 0xC0) == 0x80) --kept;
  std::string partial = path_below(dir, ".");
  partial.append(name, 0, kept);
  partial += mark;
  return partial;
}

// The files a run has made and not yet moved into place, removed again when the run is cut off;
// fixed buffers, since a signal handler may touch nothing else.
constexpr int max_cleanup_paths = 4;
char cleanup_files[max_cleanup_paths][4096];
char cleanup_dirs[max_cleanup_paths][4096];

void remember(char (*paths)[4096], const std::string& path) {
  for (int i = 0; i < max_cleanup_paths; ++i) {
    if (path == paths[i]) return;
    if (paths[i][0] != '\0') continue;
    snprintf(paths[i], sizeof paths[i], "%s", path.c_str());
    return;
  }
}

void forget(char (*paths)[4096], const std::string& path) {
  for (int i = 0; i < max_cleanup_paths; ++i) {
    if (path == paths[i]) paths[i][0] = '\0';
  }
}

// Files first, then directories, the latest made first, so that each is empty when its turn
// comes; a directory that is not empty stays.
void clean_up() {
  for (auto& file : cleanup_files) {
    if (file[0] != '\0') tool_host::remove_file(file);
    file[0] = '\0';
  }
  for (int i = max_cleanup_paths - 1; i >= 0; --i) {
    if (cleanup_dirs[i][0] != '\0') tool_host::remove_directory(cleanup_dirs[i]);
    cleanup_dirs[i][0] = '\0';
  }
}

// Executable when asked, as the linker leaves a compiled wrapper; otherwise as for any new file.
std::error_code write_new_file(const std::string& path, const std::vector<std::string_view>& pieces,
                               bool executable = false) {
  remember(cleanup_files, path);
  return tool_host::write_new_file(path, pieces, executable);
}

// Variables that would change what the compiler reads or writes behind its command line; the
// same settings must give the same wrapper whatever the caller's environment holds.
const char* const compiler_variables_dropped[] = {
    "CPATH",
    "C_INCLUDE_PATH",
    "CPLUS_INCLUDE_PATH",
    "OBJC_INCLUDE_PATH",
    "LIBRARY_PATH",
    "COMPILER_PATH",
    "GCC_EXEC_PREFIX",
    "DEPENDENCIES_OUTPUT",
    "SUNPRO_DEPENDENCIES",
    "GCC_COMPARE_DEBUG",
    "GCC_ROOT",
    "GCC_EXTRA_DIAGNOSTIC_OUTPUT",
};

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// The source in place now, kept at kept, to put back when the wrapper cannot follow the new
// source; an error when there is one and it cannot be kept. *copied says whether there was one.
// A second name of the file costs nothing and keeps it as it is, while the new source takes the
// first name; a copy serves where the file system gives no second names.
std::error_code keep_previous_source(const std::string& source, const std::string& kept,
                                     bool* copied) {
  remember(cleanup_files, kept);
  *copied = !tool_host::link_file(source, kept);
  if (*copied) return {};
  std::string text;
  if (std::error_code error = tool_host::read_regular_file(source, &text)) {
    return tool_host::is_missing_error(error) ? std::error_code() : error;
  }
  std::error_code error = write_new_file(kept, {text});
  *copied = !error;
  return error;
}

// Moves partial_source into place as source, the previous source kept to put back: its name
// after the move into *kept, empty when there was none. Where the system swaps two files in one
// step, the new and the previous source trade names, and the previous one is kept under the
// work file's name: no second name is made, and a file system that writes a file out at once
// when a rename replaces another (ext4 does) has nothing to write yet. Elsewhere the previous
// one is kept by keep_previous_source and the new one renamed over it. Why it did not move, with
// source as it was, if it did not.
Problem source_into_place(const std::string& libs_dir, const std::string& partial_source,
                          const std::string& source, std::string* kept) {
  kept->clear();
  if (!tool_host::exchange_files(partial_source, source)) {
    *kept = partial_source;
    return {};
  }
  std::string second = name_of_this_run(libs_dir, file_name_of(source));
  bool copied = false;
  if (std::error_code error = keep_previous_source(source, second, &copied)) {
    forget(cleanup_files, second);
    return failure("cannot keep a copy of " + source + " while the new one moves in", error);
  }
  if (std::error_code error = tool_host::replace_file(partial_source, source)) {
    if (copied) tool_host::remove_file(second.c_str());
    forget(cleanup_files, second);
    return failure("cannot move the wrapper's source into place as " + source, error);
  }
  if (copied) *kept = second;
  if (!copied) forget(cleanup_files, second);
  return {};
}

// Whether entry, a name in the directory of path, is one that name_of_this_run gave a wrapper of
// path's that a run moved aside: ".NAME.PID-N.old", NAME cut when the whole is the longest name.
bool is_moved_aside(const std::string& entry, const std::string& name) {
  const std::string ending = moved_aside_ending;
  if (!entry.starts_with(".") || !entry.ends_with(ending)) return false;
  std::string rest = entry.substr(1, entry.size() - 1 - ending.size());
  size_t mark = rest.rfind('.');
  if (mark == std::string::npos) return false;
  std::string run = rest.substr(mark + 1);
  size_t dash = run.find('-');
  auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  if (dash == std::string::npos || !digits(run.substr(0, dash)) || !digits(run.substr(dash + 1))) {
    return false;
  }
  std::string kept = rest.substr(0, mark);
  return kept == name || (entry.size() == longest_file_name && name.starts_with(kept));
}

// Removes the wrappers of path that earlier runs moved aside while they ran, those that have
// ended: the system refuses to remove one that still runs, which stays for a later run.
// Each directory is read once a run, when the first of its wrappers moves in: the wrappers that
// runs moved aside before this one started are in that reading, and those of runs at once with
// this one are left to a later run, as they would be had they come after this one's reading.
// This run removes those it moves aside itself. A directory read for every wrapper would make a
// run of many wrappers in one directory cost the square of their number. A directory that cannot
// be read keeps them all, and a warning says so, once.
void remove_moved_aside(const std::string& path) {
  static std::map<std::string, std::vector<std::string>> listings;
  std::string dir = directory_of(path);
  std::string name = file_name_of(path);
  auto [at, added] = listings.try_emplace(dir);
  if (added) {
    if (std::error_code error = tool_host::names_in_directory(dir, &at->second)) {
      at->second.clear();
      report_warning("cannot read the directory " + dir +
                     ", so the wrappers that earlier runs moved aside there stay: " +
                     tool_host::error_text(error));
    }
  }
  for (const std::string& entry : at->second) {
    if (is_moved_aside(entry, name)) tool_host::remove_file(path_below(dir, entry).c_str());
  }
}

// Moves the file partial into place as path. A program running from path cannot be replaced on
// Windows, but it can be renamed: it is moved aside, under a name of this run's, the new file
// takes its place, and the old one is removed once it can be, which is once it has ended, by
// this run or a later one; a warning names what stays. On an error partial did not move, and
// path is what it was.
std::error_code move_in_over_running(const std::string& partial, const std::string& path) {
  remove_moved_aside(path);
  // Swapped where the system can, as the source is (source_into_place), the previous wrapper
  // then removed under the work file's name.
  if (!tool_host::exchange_files(partial, path)) {
    if (tool_host::remove_file(partial.c_str())) {
      report_warning("the previous " + path + " could not be removed and stays as " + partial);
    }
    return {};
  }
  std::error_code error = tool_host::replace_file(partial, path);
  if (!error || !tool_host::is_in_use_error(error)) return error;
  std::string aside = name_of_this_run(directory_of(path), file_name_of(path), moved_aside_ending);
  remember(cleanup_files, aside);
  if ((error = tool_host::replace_file(path, aside))) {
    forget(cleanup_files, aside);
    return error;
  }
  if ((error = tool_host::replace_file(partial, path))) {
    tool_host::replace_file(aside, path);
    forget(cleanup_files, aside);
    return error;
  }
  forget(cleanup_files, aside);
  if (tool_host::remove_file(aside.c_str())) {
    report_warning("the previous " + path + " is running, so it was moved aside as " + aside +
                   ", which may be removed once it has ended");
  }
  return {};
}

// Moves source and wrapper into place together or not at all: when the wrapper cannot follow
// the source, the previous source goes back. A run at once with this one, for the same
// directory, moves its pair before or after, never between, and the signals that cut a run off
// wait until the pair has moved. Why the pair did not move, if it did not.
Problem move_into_place(const std::string& libs_dir, const std::string& partial_source,
                        const std::string& source, const std::string& partial_output,
                        const std::string& output) {
  tool_host::hold_interrupts();
  tool_host::Lock lock;
  if (std::error_code error = tool_host::lock_directory(libs_dir, &lock)) {
    tool_host::release_interrupts();
    return failure(
        "cannot lock the directory " + libs_dir + " while the wrapper and its source move in",
        error);
  }
  std::string kept;
  Problem problem = source_into_place(libs_dir, partial_source, source, &kept);
  if (std::error_code error; !problem && (error = move_in_over_running(partial_output, output))) {
    problem = failure("cannot move the wrapper into place as " + output, error);
    std::error_code not_put_back = !kept.empty() ? tool_host::replace_file(kept, source)
                                                 : tool_host::remove_file(source.c_str());
    if (!not_put_back) {
      kept.clear();
    } else {
      // The words of the system's reason stand before what the run leaves as it is.
      problem = failure(problem.message + ": " + tool_host::error_text(error) + "; " + source +
                        " is the new one, and the wrapper the previous one");
    }
  }
  if (!kept.empty()) {
    tool_host::remove_file(kept.c_str());
    forget(cleanup_files, kept);
  }
  if (!problem) {
    forget(cleanup_files, partial_source);
    forget(cleanup_files, partial_output);
  }
  tool_host::unlock(lock);
  tool_host::release_interrupts();
  return problem;
}

}  // namespace

std::string directory_of(const std::string& path) {
  size_t slash = path.find_last_of(tool_host::path_separators);
  if (slash == std::string::npos) return ".";
  // The root keeps its separator: "/", and "C:\" on Windows.
  bool root = path.find_last_not_of(tool_host::path_separators, slash) == std::string::npos ||
              path[slash - 1] == ':';
  return path.substr(0, root ? slash + 1 : slash);
}

std::string path_below(const std::string& dir, const std::string& rest) {
  char separator = tool_host::path_separators[0];
  std::string path = dir;
  if (path.find_last_of(tool_host::path_separators) + 1 != path.size()) path += separator;
  for (char c : rest) path += c == '/' ? separator : c;
  return path;
}

std::string file_name_of(const std::string& path) {
  return path.substr(path.find_last_of(tool_host::path_separators) + 1);
}

void clean_up_when_cut_off() {
  // Once a run: the handler stays until the run ends.
  static bool set = false;
  if (!set) tool_host::clean_up_when_cut_off(clean_up);
  set = true;
}

Problem write_file_in_place(const std::string& path, const std::string& text) {
  clean_up_when_cut_off();
  std::string partial = name_of_this_run(directory_of(path), file_name_of(path));
  std::error_code error = write_new_file(partial, {text});
  if (!error) error = move_in_over_running(partial, path);
  if (error) {
    clean_up();
    return failure("cannot write " + path, error);
  }
  forget(cleanup_files, partial);
  return {};
}

namespace {

// What stands at path, the what of the job, that the job must not replace: a device, a FIFO,
// a socket or a directory is no earlier wrapper or source. A symbolic link is replaced itself,
// never written through. None when there is nothing of that kind.
Problem not_to_be_replaced(const std::string& what, const std::string& path) {
  tool_host::FileKind kind = tool_host::kind_at(path);
  if (kind == tool_host::FileKind::none || kind == tool_host::FileKind::regular ||
      kind == tool_host::FileKind::symbolic_link) {
    return {};
  }
  return failure("the " + what + " " + path +
                 " is not a regular file, and make-wrapper replaces nothing but an earlier "
                 "wrapper and its source: remove it, or make the wrapper elsewhere");
}

// Compiles the job's part into partial_output, from a directory of its own: the directory's
// name goes into no wrapper. What failed, if anything did.
Problem compile_wrapper(const WrapperJob& job, const std::string& partial_output) {
  std::string work, temporary_parent;
  if (std::error_code error =
          tool_host::make_temporary_directory("make-wrapper", &work, &temporary_parent)) {
    return failure("cannot make a directory in " + temporary_parent, error);
  }
  remember(cleanup_dirs, work);
  std::string part = path_below(work, file_name_of(job.source));
  if (std::error_code error = write_new_file(part, {job.part_text})) {
    return failure("cannot write the wrapper's source " + job.source, error);
  }
  std::vector<std::string> command = job.compile_head;
  command.push_back(part);
  command.insert(command.end(), job.compile_tail.begin(), job.compile_tail.end());
  command.insert(command.end(), {"-o", partial_output});
  tool_host::ProgramRun run = tool_host::run_program(command, compiler_variables_dropped);
  if (run.status == 0) return {};
  Problem problem = failure("compiling the wrapper " + job.output + " failed" +
                            (run.status > 0 ? " with status " + std::to_string(run.status) : "") +
                            ": " + joined(command));
  if (run.error) {
    // The compiler that did not start is said first, then the compile that it was to do.
    problem.notes.push_back(problem.message);
    problem.message = "cannot start " + command[0];
    problem.error = run.error;
  }
  problem.notes.insert(problem.notes.end(), job.compiler_origin.begin(), job.compiler_origin.end());
  return problem;
}

}  // namespace

Problem make_wrapper_files(const WrapperJob& job) {
  for (const auto& [what, path] : {std::pair<std::string, std::string>{"output", job.output},
                                   {"wrapper's source", job.source}}) {
    if (Problem problem = not_to_be_replaced(what, path)) return problem;
  }
  if (size_t length = file_name_of(job.source).size(); length > longest_file_name) {
    return failure("the wrapper's source " + job.source + " would have a name of " +
                   std::to_string(length) + " bytes, more than the " +
                   std::to_string(longest_file_name) +
                   " a file system takes: give a shorter --program-name");
  }
  clean_up_when_cut_off();
  std::string out_dir = directory_of(job.output);
  std::string libs_dir = directory_of(job.source);
  bool made = false;
  if (std::error_code error = tool_host::make_directory(libs_dir, &made)) {
    return failure("cannot create " + libs_dir, error);
  }
  if (made) remember(cleanup_dirs, libs_dir);

  std::string partial_source = name_of_this_run(libs_dir, file_name_of(job.source));
  std::string partial_output = name_of_this_run(out_dir, file_name_of(job.output));
  remember(cleanup_files, partial_output);
  Problem problem;
  if (std::error_code error = write_new_file(partial_source, {job.common_text, job.part_text})) {
    problem = failure("cannot write the wrapper's source " + job.source, error);
  } else if (!job.image.empty()) {
    if (std::error_code error = write_new_file(partial_output, {job.image}, true)) {
      problem = failure("cannot write the wrapper " + job.output, error);
    }
  } else {
    problem = compile_wrapper(job, partial_output);
  }
  if (!problem) {
    problem = move_into_place(libs_dir, partial_source, job.source, partial_output, job.output);
  }
  if (problem) {
    clean_up();
    return problem;
  }
  forget(cleanup_dirs, libs_dir);
  clean_up();
  return {};
}
