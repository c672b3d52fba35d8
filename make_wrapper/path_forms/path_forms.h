// Both forms of each directory a wrapper names: the user gives either, and the other comes from
// the one source of forms chosen for the host, so that the wrapper's Windows lists and the
// script's POSIX lists name the same directories.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "make_wrapper/path_forms/path_mapping.h"
#include "make_wrapper/problem.h"

struct PathForms {
  std::string posix;    // "/b/corvane/.libs"
  std::string windows;  // "Z:\b\corvane\.libs"
  // Given on Windows under Wine in POSIX form, which names nothing on the host as it is spelled,
  // though Wine's file calls may find it in another case.
  bool posix_missing = false;
};

// The answers of forms_of for the wrappers of one run, which mostly name the same directories:
// each path's forms from each source, or why there are none, by the source and the path. A run
// asks for forms only while it reads and checks its wrappers, before it writes anything, so that
// nothing it does itself (a .libs it makes, a file it moves) can come between an answer and its
// reuse; what others change meanwhile, the run sees as it stood when it first asked.
struct FormsMemo {
  std::map<std::string, std::pair<Problem, PathForms>> answers;
};

// Where the other form of a path comes from: the cygpath of the MSYS2 or Cygwin that
// make-wrapper runs inside, when cygpath is set, otherwise mapping; with wine_calls, a Windows
// form comes from Wine's own file calls (tool_host::wine_windows_name), which choose the drive by
// what the path names, not by its spelling, where that drive is one of mapping.
struct FormSource {
  PathMapping mapping;
  std::string cygpath;
  std::string origin;  // what the source is, as a message names it: "the drives of the Wine ..."
  bool wine_calls = false;
  // Where forms_of keeps its answers for the run; none kept without one.
  std::shared_ptr<FormsMemo> memo = nullptr;
};

// The form that this host's files take: Windows on Windows, POSIX elsewhere.
const std::string& native_form(const PathForms& forms);

// Whether path is an absolute path in the form that this host's files do not take, and so names
// a file only through the mapping: "C:\b" on POSIX, "/b" on Windows ("//server/share" is both).
bool is_foreign_absolute(const std::string& path);

// Both forms of path, an absolute path in either form; the form given is kept, its Windows
// separators made "\" and its drive letter upper case. A usage error, naming the path and the
// source for the caller to name what it is, when path is neither form or the source gives it no
// other form.
Problem forms_of(const FormSource& source, const std::string& path, PathForms* forms);
