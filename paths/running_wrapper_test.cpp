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

TEST_F(RunningWrapper, TheSystemsAnswerReplacesAnyOtherFileButNotAnotherSpelling) {
  const std::string running = running_file_name();
  ASSERT_FALSE(running.empty());
  const fs::path file(running);
  const std::string respelt = (file.parent_path() / "." / file.filename()).string();
  const std::string copy = (root_ / "copy.exe").string();
  fs::copy_file(file, copy);
  const std::string missing = (root_ / "missing.exe").string();

  struct Case {
    const char* what;
    std::optional<std::string> found;
    bool replaced;
  };
  const Case cases[] = {
      {"nothing found", std::nullopt, true},
      {"the file itself", running, false},
      // The spelling found stays, as the trace and slot 0 show it.
      {"the file spelt otherwise", respelt, false},
      {"a copy of the file", copy, true},
      {"a file that is not there", missing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char* result = nullptr;
    std::vector<std::string> trace = traced_messages([&] {
      result = locate_running_wrapper(c.found ? copy_string(c.found->c_str()) : nullptr);
    });
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, c.replaced ? running : *c.found);
    std::vector<std::string> expected;
    if (c.replaced) {
      expected.push_back("(locate_running_wrapper) " +
                         (c.found ? *c.found + " is another file" : std::string("found nothing")) +
                         "; the wrapper runs from " + running);
    }
    EXPECT_EQ(trace, expected);
    free(result);
  }
}

}  // namespace
