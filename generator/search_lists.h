// The two forms of a search list that every wrapper carries: the Windows form, which the wrapper
// puts in front of PATH, and the POSIX form of the script it carries. Both name the same
// directories in the same order.
#pragma once

#include <string>
#include <vector>

// path in Windows form: the drive, then path with "\" for every "/".
std::string windows_form(const std::string& path, const std::string& drive);

// Each directory in Windows form, each followed by ";".
std::string windows_search_list(const std::vector<std::string>& dirs, const std::string& drive);

// Each directory as it stands, each followed by ":".
std::string posix_search_list(const std::vector<std::string>& dirs);
