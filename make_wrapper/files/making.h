// Making one wrapper's files. Every run works on files of its own and moves them into place only
// once the wrapper is whole, so runs at once never mix their settings and a failed run leaves
// the previous wrapper and its source as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "make_wrapper/problem.h"

struct WrapperJob {
  std::string output;  // the wrapper to make
  std::string source;  // its one source file, wrapper_source_path beside output
  // That file's text: the common code that every wrapper shares, then the wrapper's own part.
  std::string_view common_text;
  std::string image;      // the stamped wrapper; empty when it is compiled
  std::string part_text;  // what is compiled: the wrapper's own part alone
  // The compiler with everything that goes before the part's file, and everything that goes
  // after it (the prebuilt objects and the link flags) but the output.
  std::vector<std::string> compile_head;
  std::vector<std::string> compile_tail;
  std::vector<std::string> compiler_origin;  // what a failed compile says of its compiler
};

// From here on, a run cut off (INT, TERM, HUP; Ctrl-C, Ctrl-Break, the console's closing) ends
// the program it runs, with what that started, and removes the files it has made before it ends:
// called before the run starts any program, cygpath among them.
void clean_up_when_cut_off();

// Makes the job's wrapper and its source; what failed, if anything did.
Problem make_wrapper_files(const WrapperJob& job);

// Writes text to path through a file of its own beside it; what failed, if anything did.
Problem write_file_in_place(const std::string& path, const std::string& text);

// The directory part of path: "." when it has none, "/" for a file in the root.
std::string directory_of(const std::string& path);

// The path of rest ("a/b", "/" between components) inside dir, with this system's separator.
std::string path_below(const std::string& dir, const std::string& rest);

// The last component of path.
std::string file_name_of(const std::string& path);
