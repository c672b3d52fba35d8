#include "generator/build_checks.h"

#include <sys/stat.h>

#include "generator/search_lists.h"
#include "generator/utf8.h"

namespace {

bool exists_as(const std::string& path, mode_t type) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

std::string long_path_warning(const std::string& what, const std::string& form) {
  return "the " + what + "'s path is " + std::to_string(utf16_length(form)) +
         " characters long in its Windows form, more than " + std::to_string(windows_path_limit) +
         ": the wrapper's calls may not reach it: " + form;
}

}  // namespace

std::vector<std::string> build_warnings(const WrapperSettings& s, const std::string& wrapper_path,
                                        const std::string& program_path) {
  std::vector<std::string> warnings;
  if (!exists_as(s.lib_dir, S_IFDIR)) {
    warnings.push_back("the library directory " + s.lib_dir + " (--lib-dir) does not exist");
  }
  if (!exists_as(program_path, S_IFREG)) {
    warnings.push_back("the program " + program_path +
                       " does not exist; the wrapper starts it "
                       "once it does");
  }
  std::string wrapper_form = windows_form(wrapper_path, s.drive);
  if (utf16_length(wrapper_form) > windows_path_limit) {
    warnings.push_back(long_path_warning("wrapper", wrapper_form));
  }
  std::string program_form = windows_form(program_path, s.drive);
  if (utf16_length(program_form) > windows_path_limit) {
    warnings.push_back(long_path_warning("program", program_form));
  }
  return warnings;
}
