// Composes the source of one wrapper from its settings: the build configuration, the writer of
// the shell script it carries, and the wrapper's own code.
#pragma once

#include <string>
#include <vector>

struct WrapperSettings {
  std::string program_name;            // demo_roster
  std::string target_program;          // demo_roster.exe
  std::string lib_dir;                 // absolute POSIX path of the library output directory
  std::vector<std::string> exe_dirs;   // executable search list, in order
  std::vector<std::string> deplibs;    // uninstalled libraries the program depends on
  std::string drive = "Z:";            // where the POSIX root lies on Windows
  std::string version = "2.4.2";       // the build tool's version
  std::string sed = "/usr/bin/sed";    // stream editor the script calls
  std::string objdir_flag = "yes";     // the script belongs beside .libs, not inside it
};

// An empty string when the settings can make a wrapper, otherwise what is wrong with them.
std::string settings_problem(const WrapperSettings& settings);

// Each directory in Windows form (drive, then "\" for every "/"), each followed by ";".
std::string windows_search_list(const std::vector<std::string>& dirs, const std::string& drive);

// Each directory as it stands, each followed by ":".
std::string posix_search_list(const std::vector<std::string>& dirs);

// The script template with every @NAME@ filled in for these settings; empty with *problem set
// when the template names an unknown value or the result is not plain printable text.
std::string fill_script_template(const std::string& script_template,
                                 const WrapperSettings& settings, std::string* problem);

// C++ that defines write_wrapper_script as one fixed sequence of writes of script.
std::string script_writer_source(const std::string& script);

// C++ that defines the build configuration constants.
std::string config_source(const WrapperSettings& settings);

// A C++ string literal holding text byte for byte.
std::string cpp_string_literal(const std::string& text);
