// What make-wrapper says about a wrapper's settings that need not stop it: a build may make the
// wrapper before its program, and Windows may still reach a long path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "make_wrapper/architecture.h"
#include "make_wrapper/settings/wrapper_settings.h"

// The longest path that the system's narrow calls are sure to reach, without its terminator, in
// characters (UTF-16 code units).
inline constexpr size_t windows_path_limit = 259;

// The longest value a Windows variable may take, in characters, its terminator included.
inline constexpr size_t windows_variable_limit = 32767;

// One line for each thing that looks wrong: the library directory or the program missing, the
// Windows form of the wrapper's or the program's path longer than windows_path_limit, or search
// lists that do not fit in PATH even when it is empty. The wrapper's and the program's paths in
// both forms, the POSIX one absolute; a Windows form empty when the mapping gives none, which is
// then not measured.
std::vector<std::string> build_warnings(const WrapperSettings& settings, const PathForms& wrapper,
                                        const PathForms& program);

// A line when the file at program_path is no Windows program of the Windows architecture arch:
// another architecture, or no Windows program at all, or when it cannot be read to tell; nullopt
// otherwise, and when there is no file there yet.
std::optional<std::string> program_arch_warning(const std::string& program_path, Arch arch);

// A line when the wrapper's file name, output_name, does not end in .exe (in any case): cmd,
// PowerShell and the system's search add .exe to a name without one, and start a file of another
// ending by the program associated with it, so that no one starts such a wrapper by its name.
// nullopt otherwise.
std::optional<std::string> wrapper_name_warning(const std::string& output_name);
