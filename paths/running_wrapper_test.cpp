// The running test program stands in for the wrapper: the system names the file it runs from, and
// each case hands the check another path that the search might have found.
#include "paths/running_wrapper.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "support/memory.h"
#include "tests/support/test_process.h"

namespace {

namespace fs = std::filesystem;

std::string running_file_name() {
  char* name = platform::query_running_file();
  std::string copy = name != nullptr ? name : "";
  free(name);
  return copy;
}

class RunningWrapper : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_); }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_ = fs::current_path() / test_scratch_name("files");
};

// What a run of the check shows: the path it gives and the trace it writes.
struct Located {
  std::string path;
  std::vector<std::string> trace;
};

Located locate(const std::optional<std::string>& found) {
  char* result = nullptr;
  std::vector<std::string> trace = traced_messages(
      [&] { result = locate_running_wrapper(found ? copy_string(found->c_str()) : nullptr); });
  Located located{result != nullptr ? result : "(null)", trace};
  free(result);
  return located;
}

TEST_F(RunningWrapper, TheSystemsAnswerReplacesAnotherFileOrDirectoryButNotAnotherSpelling) {
  const std::string running = running_file_name();
  ASSERT_FALSE(running.empty());
  const fs::path file(running);
  const fs::path directory = file.parent_path();
  const std::string name = file.filename().string();
  const std::string copy = (root_ / "copy.exe").string();
  fs::copy_file(file, copy);
  const std::string missing = (root_ / "missing.exe").string();
  struct Case {
    const char* what;
    std::optional<std::string> found;
    const char* trace;  // the line that says the system's answer stands in; null: found stays
  };
  std::vector<Case> cases = {
      {"nothing found", std::nullopt, "found nothing"},
      {"the file itself", running, nullptr},
      // The spelling found stays, as the trace and slot 0 show it.
      {"the file spelt with \"/./\"", (directory / "." / name).string(), nullptr},
      {"the file spelt with a run of separators", directory.string() + "//" + name, nullptr},
      {"a copy of the file", copy, "is another file"},
      {"a file that is not there", missing, "is another file"},
  };
  // The separator that the system does not use in its own answer, where there are two.
  if (fs::path::preferred_separator == '\\') {
    cases.push_back({"the file spelt with \"/\"", directory.string() + "/" + name, nullptr});
  }
  // Links to this file in another directory, and one beside it under another name. Windows
  // removes no link to the file of a running program, so there the tests of the whole wrapper,
  // which make theirs when they are built, take these cases.
  const fs::path beside = directory / (test_scratch_name("beside") + ".exe");
  const bool links = fs::path::preferred_separator == '/';
  if (links) {
    fs::create_hard_link(file, root_ / name);
    fs::create_symlink(file, root_ / "symbolic.exe");
    fs::remove(beside);
    fs::create_hard_link(file, beside);
    // Another path to the directory the system started it from: the same file in the same
    // directory.
    fs::create_directory_symlink(directory, root_ / "directory");
    cases.push_back({"a hard link in another directory", (root_ / name).string(),
                     "is this file in another directory"});
    cases.push_back({"a symbolic link in another directory", (root_ / "symbolic.exe").string(),
                     "is this file in another directory"});
    cases.push_back({"a hard link beside it", beside.string(), nullptr});
    cases.push_back(
        {"through a link to its directory", (root_ / "directory" / name).string(), nullptr});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Located located = locate(c.found);
    EXPECT_EQ(located.path, c.trace != nullptr ? running : *c.found);
    std::vector<std::string> expected;
    if (c.trace != nullptr) {
      expected.push_back("(locate_running_wrapper) " + (c.found ? *c.found + " " : std::string()) +
                         c.trace + "; the wrapper runs from " + running);
    }
    EXPECT_EQ(located.trace, expected);
  }
  if (links) fs::remove(beside);
}

}  // namespace
