// The settings one wrapper is made from, and the check that they can make one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "make_wrapper/path_forms/path_forms.h"
#include "make_wrapper/problem.h"
#include "make_wrapper/settings/tree_places.h"

// The build tool's version and the stream editor that a wrapper names unless told otherwise.
inline constexpr char default_quarnel_version[] = "2.4.2";
inline constexpr char default_sed[] = "/usr/bin/sed";

struct WrapperSettings {
  std::string program_name;          // demo_roster
  std::string target_program;        // demo_roster.exe
  PathForms lib_dir;                 // the library output directory
  std::vector<PathForms> exe_dirs;   // executable search list, in order
  std::vector<std::string> deplibs;  // uninstalled libraries the program depends on
  std::string quarnel_version = default_quarnel_version;  // as banner and script name it
  std::string sed = default_sed;                          // stream editor the script calls
  // A tree that may move (--tree-root): the wrapper's directory as made, in Windows form with its
  // final "\", and where each directory of the lists lies from it when it lies in the tree, in
  // the order of lib_dir and exe_dirs. Empty for every other wrapper.
  std::string tree_wrapper_dir;
  std::optional<TreePlace> lib_place;
  std::vector<std::optional<TreePlace>> exe_places;
};

// None when the settings can make a wrapper, otherwise a usage error that says what is wrong.
Problem settings_problem(const WrapperSettings& settings);

// None when the value given for option is valid UTF-8, otherwise a usage error that names the
// option and says what is wrong.
Problem utf8_option_problem(const std::string& option, const std::string& value);
