// The C++ source of one wrapper's own part, which holds its settings and its script as data.
#pragma once

#include <string>

// The definitions of one wrapper's own part: its settings, blob (settings_blob), as the array
// that a compiled wrapper carries in its settings section, aligned to settings_alignment. Data
// only: no include, no code.
std::string wrapper_part_definitions(const std::string& blob);

// The wrapper's one source file, relative to the wrapper's directory: .libs/qn-NAME.cpp.
std::string wrapper_source_path(const std::string& program_name);

// The file every message of the wrapper names, as it is compiled beside .libs.
std::string wrapper_source_name(const std::string& program_name);

// A C++ string literal holding text byte for byte.
std::string cpp_string_literal(const std::string& text);
