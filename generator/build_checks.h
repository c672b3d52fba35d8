// What make-wrapper says about a wrapper's settings that need not stop it: a build may make the
// wrapper before its program, and Windows may still reach a long path.
#pragma once

#include <string>
#include <vector>

#include "generator/wrapper_settings.h"

// The longest path that the system's narrow calls are sure to reach, without its terminator, in
// characters (UTF-16 code units).
inline constexpr size_t windows_path_limit = 259;

// One line for each thing that looks wrong: the library directory or the program missing, or
// the Windows form of the wrapper's or the program's path longer than windows_path_limit. The
// wrapper's and the program's paths in both forms, the POSIX one absolute; a Windows form empty
// when the mapping gives none, which is then not measured.
std::vector<std::string> build_warnings(const WrapperSettings& settings, const PathForms& wrapper,
                                        const PathForms& program);
