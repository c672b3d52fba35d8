// The names a Windows file may have. A wrapper, its program and their names are read on
// Windows: a name that Windows takes for a device, cuts or refuses would start another file or
// none.
#pragma once

#include <string>

#include "make_wrapper/problem.h"

// None when name, which what names in a message ("--target-program", "--output's file name"), is
// one no Windows rule refuses; otherwise a usage error that names the rule and the name.
Problem windows_name_problem(const std::string& what, const std::string& name);

// None when component, a directory's name in a path given for option, is one that Windows can
// name; otherwise a usage error that names the option, the name and the rule. "." and
// ".." pass, and so do the characters that the directory checks word themselves (":", "\\" and
// control characters).
Problem windows_component_problem(const std::string& option, const std::string& component);
