// The files through which a test and the programs it starts tell each other things: reports,
// traces, captured standard streams.
#pragma once

#include <string>
#include <vector>

// A file's whole content, or "" when it cannot be read.
std::string read_file(const std::string& path);

// Writes text as the file's whole content, byte for byte.
void write_file(const std::string& path, const std::string& text);

// text split into lines, without their line feeds or the carriage returns before them.
std::vector<std::string> lines_of(const std::string& text);
