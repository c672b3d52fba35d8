// Files that make-wrapper's tests write, among them scripts that stand in for the programs the
// tool starts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// A path named for name in the tests' temporary directory, of this test's own: the tests run at
// once, each a process of its own.
inline std::string test_file(const std::string& name) {
  std::filesystem::path dir(testing::TempDir());
  return (dir / (name + "-" + testing::UnitTest::GetInstance()->current_test_info()->name()))
      .lexically_normal()
      .string();
}

// Writes text, a script, to test_file(name) for the owner to run; its path.
inline std::string test_script(const std::string& name, const std::string& text) {
  std::string path = test_file(name);
  std::ofstream(path) << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}
