// Composes what one wrapper is made of from its settings: the script it carries, and its own part
// of the source, which holds the build configuration and the script as data.
#pragma once

#include <string>
#include <vector>

struct WrapperSettings {
  std::string program_name;               // demo_roster
  std::string target_program;             // demo_roster.exe
  std::string lib_dir;                    // absolute POSIX path of the library output directory
  std::vector<std::string> exe_dirs;      // executable search list, in order
  std::vector<std::string> deplibs;       // uninstalled libraries the program depends on
  std::string drive = "Z:";               // where the POSIX root lies on Windows
  std::string quarnel_version = "2.4.2";  // the build tool's version, as banner and script name it
  std::string sed = "/usr/bin/sed";       // stream editor the script calls
};

// An empty string when the settings can make a wrapper, otherwise what is wrong with them.
std::string settings_problem(const WrapperSettings& settings);

// An empty string when the value given for option is valid UTF-8, otherwise a message that names
// the option and says what is wrong.
std::string utf8_option_problem(const std::string& option, const std::string& value);

// path in Windows form: the drive, then path with "\" for every "/".
std::string windows_form(const std::string& path, const std::string& drive);

// Each directory in Windows form, each followed by ";".
std::string windows_search_list(const std::vector<std::string>& dirs, const std::string& drive);

// Each directory as it stands, each followed by ":".
std::string posix_search_list(const std::vector<std::string>& dirs);

// The script template with every @NAME@ filled in for these settings; empty with *problem set
// when the template names an unknown value or is not printable ASCII, or the result is not
// printable UTF-8 text.
std::string fill_script_template(const std::string& script_template,
                                 const WrapperSettings& settings, std::string* problem);

// The lengths of the pieces the script is written in, in order: each line in pieces of at most
// 79 bytes, its line feed in the last, and 0 for an empty line, which is one line feed alone.
std::vector<unsigned char> script_piece_lengths(const std::string& script);

// The definitions of one wrapper's own part: the file its messages name, its build configuration
// and its script with the script's pieces. Data only: no include, no code.
std::string wrapper_part_definitions(const WrapperSettings& settings, const std::string& script);

// The file every message of the wrapper names, as it is compiled beside .libs.
std::string wrapper_source_name(const std::string& program_name);

// A C++ string literal holding text byte for byte.
std::string cpp_string_literal(const std::string& text);
