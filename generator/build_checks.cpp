/*
 * Gathers warnings about a wrapper's settings and paths as lines of text. Existence is checked on
 * the POSIX forms with stat, length on the Windows forms. No check depends on another, so one call
 * can return from none to four lines, in a fixed order.
 */
#include "generator/build_checks.h"

#include <sys/stat.h>

#include "generator/utf8.h"

namespace {

bool exists_as(const std::string& path, mode_t type) {
  struct stat status;
  // stat follows symbolic links, so a link to a file counts as a file. A stat that fails for
  // whatever reason counts as missing.
  return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

std::string long_path_warning(const std::string& what, const std::string& form) {
  return "the " + what + "'s path is " + std::to_string(utf16_length(form)) +
         " characters long in its Windows form, more than " + std::to_string(windows_path_limit) +
         ": the wrapper's calls may not reach it: " + form;
}

}  // namespace

std::vector<std::string> build_warnings(const WrapperSettings& s, const PathForms& wrapper,
                                        const PathForms& program) {
  std::vector<std::string> warnings;
  if (!exists_as(s.lib_dir.posix, S_IFDIR)) {
    warnings.push_back("the library directory " + s.lib_dir.posix + " (--lib-dir) does not exist");
  }
  if (!exists_as(program.posix, S_IFREG)) {
    warnings.push_back("the program " + program.posix +
                       " does not exist; the wrapper starts it "
                       "once it does");
  }
  // 259 units pass and 260 warn; an empty form has length 0 and so passes.
  if (utf16_length(wrapper.windows) > windows_path_limit) {
    warnings.push_back(long_path_warning("wrapper", wrapper.windows));
  }
  if (utf16_length(program.windows) > windows_path_limit) {
    warnings.push_back(long_path_warning("program", program.windows));
  }
  return warnings;
}
