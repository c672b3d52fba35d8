// The demo's settings, from which each test of the generator spoils or changes what it needs.
#pragma once

#include "generator/wrapper_settings.h"

inline WrapperSettings demo_settings() {
  WrapperSettings s;
  s.program_name = "demo_roster";
  s.target_program = "demo_roster.exe";
  s.lib_dir = "/b/corvane/.libs";
  s.exe_dirs = {"/b/corvane/.libs", "/usr/local/lib", "/usr/local/bin"};
  s.deplibs = {"../corvane/libcorvane.la"};
  return s;
}
