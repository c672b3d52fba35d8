// Test support for code that reads the process's environment and current directory and writes
// the trace: putting that state in place for one case, and running a case in a death-test child
// whose trace the parent reads back. Shared by the unit tests that need it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/diagnostics.h"

// Sets name to value for this process and the programs it starts, or removes it for null. On
// Windows the runtime's own copy of the environment cannot hold an empty value: an empty one goes
// only into the block that programs started afterwards inherit, so a case that needs an empty
// variable runs in a child (a parameterised death test, one child per test: Windows runs the test
// body again in the child, which then sets the same state once more).
void put_test_variable(const char* name, const char* value);

// Puts a variable into a state for one scope, then back into the one it had.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> former_;
};

// The value of name in this process, or nullopt when it is unset.
std::optional<std::string> test_variable(const char* name);

// Splits what the trace wrote into messages: line ends (with Windows' "\r") go, and so does the
// "t:FILE:LINE: " prefix of every line from debug_trace or fatal_error; other lines stay whole.
std::vector<std::string> trace_messages(const std::string& text);

// The messages that body writes with tracing on, under the program name "t", in this process.
template <typename Body>
std::vector<std::string> traced_messages(Body body) {
  program_name = "t";
  debug_enabled = 1;
  testing::internal::CaptureStderr();
  body();
  std::string text = testing::internal::GetCapturedStderr();
  debug_enabled = 0;
  return trace_messages(text);
}

// A file name in the current directory that belongs to the running test and tag, for the trace
// of its child or for a fixture; host tests run in parallel in the same directory.
std::string test_scratch_name(const char* tag);

// In a death-test child: standard error goes to trace_file and tracing is on under the name "t".
// Runs body and ends the child with status 0, unless body ended it first. Windows starts each
// child afresh and runs the test body again up to that child's own death test, so the code
// around one must be repeatable, and checks after one in a loop must be EXPECTs; a child that
// never reaches its statement leaves no trace, which the parent's check of the trace catches.
template <typename Body>
[[noreturn]] void run_traced_child(const std::string& trace_file, Body body) {
  if (freopen(trace_file.c_str(), "w", stderr) == nullptr) exit(99);
  program_name = "t";
  debug_enabled = 1;
  body();
  exit(0);
}

// The messages in a child's trace file, which is removed afterwards.
std::vector<std::string> take_child_trace(const std::string& trace_file);

// The current directory, written as the runtime writes it (its own separators).
std::string current_directory();

// A new chain of directories below the current one whose innermost one has a path of exactly
// length bytes, made one relative step at a time (the runtime may refuse whole paths that long)
// and removed again at the end of the scope. Its top is named after the running test and tag;
// the names below it repeat letter, one character of the ANSI code page (of several bytes under
// UTF-8), with an "e" or two where no whole letter fits.
class ScopedDeepDirectory {
 public:
  ScopedDeepDirectory(const char* tag, size_t length, const std::string& letter = "d");
  ~ScopedDeepDirectory();
  ScopedDeepDirectory(const ScopedDeepDirectory&) = delete;
  ScopedDeepDirectory& operator=(const ScopedDeepDirectory&) = delete;

  // Enters the innermost directory: for a child, which ends without coming back.
  void enter() const;
  // The innermost directory's path as the runtime writes it.
  const std::string& path() const { return path_; }

 private:
  std::vector<std::string> chain_;
  std::string path_;
};

// The runtime's own calls on one directory, named in the ANSI code page as the wrapper names
// paths (std::filesystem takes a name's bytes for characters of its own on Windows). A failure
// fails the test.
void make_test_directory(const std::string& name);
void enter_test_directory(const std::string& name);
void remove_test_directory(const std::string& name);

// The system's mkdir, with every permission the process may give where there are any; 0 on
// success, -1 with errno set otherwise.
int make_directory(const char* name);

// Changes the current directory for one scope, then changes it back.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& directory);
  ~ScopedCurrentDirectory();
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path former_;
};

// Writes a small file; with owner_execute, adds that bit where the runtime keeps one.
void write_test_file(const std::filesystem::path& path, bool owner_execute);
