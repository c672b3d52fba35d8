// What the deep-directory tests of find_executable_test.cpp take from the system's own test file
// (find_executable_posix_test.cpp or find_executable_windows_test.cpp): which current
// directories the system gives back, and one that it lets a process enter but does not.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// A ScopedDeepDirectory of length bytes whose names repeat letter.
struct DeepDirectory {
  const char* tag;
  size_t length;
  std::string letter;
};

// Directories of more than 260 bytes that the system gives back as the current directory; none
// where it gives back no such directory.
std::vector<DeepDirectory> directories_given_back();

// A directory that the system lets a process enter but does not give back, and the text of the
// error that it reports then.
DeepDirectory directory_not_given_back();
std::string directory_not_given_back_error();
