// The demo's settings, from which each test of make-wrapper spoils or changes what it needs.
#pragma once

#include "make_wrapper/settings/wrapper_settings.h"

// A directory in both forms as Wine's default drive gives them.
inline PathForms on_z(const std::string& posix) {
  std::string windows = "Z:";
  for (char c : posix) windows += c == '/' ? '\\' : c;
  return {posix, windows};
}

inline WrapperSettings demo_settings() {
  WrapperSettings s;
  s.program_name = "demo_roster";
  s.target_program = "demo_roster.exe";
  s.lib_dir = on_z("/b/corvane/.libs");
  s.exe_dirs = {on_z("/b/corvane/.libs"), on_z("/usr/local/lib"), on_z("/usr/local/bin")};
  s.deplibs = {"../corvane/libcorvane.la"};
  return s;
}
