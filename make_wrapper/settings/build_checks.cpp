/*
 * Words the warnings about a wrapper's settings that do not stop it from being made. One function
 * gathers every warning on directories, path lengths and search lists; the other two each return
 * at most one line, on the program's architecture and on the wrapper's file name. They only look
 * at the disk and build text, and leave it to the caller to show it.
 */
#include "make_wrapper/settings/build_checks.h"

#include "make_wrapper/emitted/search_lists.h"
#include "make_wrapper/image/program_subsystem.h"
#include "make_wrapper/path_forms/utf8.h"
#include "make_wrapper/system/tool_host.h"

namespace {

bool exists_as(const std::string& path, tool_host::FileKind kind) {
  return tool_host::kind_behind(path) == kind;
}

std::string long_path_warning(const std::string& what, const std::string& form) {
  return "the " + what + "'s path is " + std::to_string(utf16_length(form)) +
         " characters long in its Windows form, more than " + std::to_string(windows_path_limit) +
         ": the wrapper's calls may not reach it: " + form;
}

// How many bits the Windows programs of arch have, as a warning names them: "a 32-bit".
std::string bits_of(Arch arch) { return "a " + std::to_string(facts_of(arch).bits) + "-bit"; }

}  // namespace

// The checks are independent, so one call can return several lines, in the order of the checks.
std::vector<std::string> build_warnings(const WrapperSettings& s, const PathForms& wrapper,
                                        const PathForms& program) {
  std::vector<std::string> warnings;
  // The script's form first: a POSIX form given under Wine in another case than the disk's is
  // one that Wine's file calls find and the host beneath does not.
  if (s.lib_dir.posix_missing ||
      !exists_as(native_form(s.lib_dir), tool_host::FileKind::directory)) {
    // Names the POSIX form when that is the one found missing, so that the line shows the path
    // that failed.
    warnings.push_back("the library directory " +
                       (s.lib_dir.posix_missing ? s.lib_dir.posix : native_form(s.lib_dir)) +
                       " (--lib-dir) does not exist");
  }
  if (!exists_as(native_form(program), tool_host::FileKind::regular)) {
    warnings.push_back("the program " + native_form(program) +
                       " does not exist; the wrapper starts it "
                       "once it does");
  }
  // An empty Windows form has length 0 and so never warns. A path of exactly 259 units passes, and
  // one of 260 does not.
  if (utf16_length(wrapper.windows) > windows_path_limit) {
    warnings.push_back(long_path_warning("wrapper", wrapper.windows));
  }
  if (utf16_length(program.windows) > windows_path_limit) {
    warnings.push_back(long_path_warning("program", program.windows));
  }
  // The wrapper puts both lists in front of PATH, which then holds them and a terminator at least.
  size_t lists = utf16_length(windows_search_list({s.lib_dir})) +
                 utf16_length(windows_search_list(s.exe_dirs));
  // The limit counts the terminator, so lists of 32766 units just fit and 32767 are already too
  // many; hence >= here and the limit less one in the message.
  if (lists >= windows_variable_limit) {
    warnings.push_back("the search lists are " + std::to_string(lists) +
                       " characters long in their Windows form, and PATH holds at most " +
                       std::to_string(windows_variable_limit - 1) +
                       ": the wrapper can never put them in front of PATH, and starts the "
                       "program with PATH as its caller left it");
  }
  return warnings;
}

// Goes from the least known to the most: a file that cannot be read, one that is no Windows
// program, one for a machine without an Arch here, and last one of another known Arch. The first
// that applies gives the line.
std::optional<std::string> program_arch_warning(const std::string& program_path, Arch arch) {
  // A program that is not there yet gets no line here, as build_warnings already reports it.
  if (!exists_as(program_path, tool_host::FileKind::regular)) return std::nullopt;
  std::string name = arch_name(arch);
  std::string head;
  if (std::error_code error = program_head(program_path, &head)) {
    return "the program " + program_path + " cannot be read, so make-wrapper cannot tell whether " +
           "the wrapper, " + bits_of(arch) + " one (" + name +
           "), can start it: " + tool_host::error_text(error);
  }
  std::optional<unsigned> machine = pe_machine(head);
  // An empty machine equals no value, so a file that is no Windows program passes on to the next
  // test instead of counting as a match.
  if (machine == facts_of(arch).machine) return std::nullopt;
  if (!machine) {
    return "the program " + program_path + " is not a Windows program, and the wrapper is " +
           bits_of(arch) + " one (" + name + "), which cannot start it";
  }
  std::optional<Arch> program_arch = windows_arch_of_machine(*machine);
  // No --arch value can be advised for such a machine, so the line only names it.
  if (!program_arch) {
    return "the program " + program_path + " is a Windows program for " + machine_name(*machine) +
           ", and the wrapper " + bits_of(arch) + " one (" + name + ")";
  }
  std::string program_name = arch_name(*program_arch);
  return "the program " + program_path + " is " + bits_of(*program_arch) + " Windows program (" +
         program_name + "), and the wrapper " + bits_of(arch) + " one (" + name + "); --arch " +
         program_name + " makes a wrapper of the program's own kind";
}

std::optional<std::string> wrapper_name_warning(const std::string& output_name) {
  // For a name of fewer than four bytes size() - 4 would wrap round to a huge position and substr
  // would throw; such a name cannot end in .exe anyway.
  std::string ending = output_name.size() < 4 ? "" : output_name.substr(output_name.size() - 4);
  // Lowers ASCII letters only in the copied ending, so "X.EXE" passes while the message still
  // shows the name as given.
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ending == ".exe") return std::nullopt;
  return "the wrapper " + output_name +
         " does not end in .exe, so Windows will not start it by its name (cmd, PowerShell and "
         "the system's search look for " +
         output_name + ".exe); --output " + output_name + ".exe makes one that it starts";
}
