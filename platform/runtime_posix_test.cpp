// Host only: the stand-in counts bytes, and a variable as the one string "NAME=value" that a
// program receives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/runtime.h"

namespace {

TEST(SystemSizesPosix, CountBytes) {
  EXPECT_EQ(platform::measure_text("\xc3\xa9\xf0\x9f\x98\x80\xff"), 7u);
  EXPECT_EQ(platform::measure_variable("PATH", "\xc3\xa9"), 4u + 1 + 2 + 1);
  EXPECT_EQ(platform::measure_variable("PATH", ""), 6u);
}

// ".." steps back from where a symbolic link leads, which the text cannot tell.
TEST(FullPathPosix, KeepsTheStepsBack) {
  char* full = platform::make_full_path("/a/b/../c");
  ASSERT_NE(full, nullptr);
  EXPECT_STREQ(full, "/a/b/../c");
  free(full);
}

// 127 is also the loader's status for a program it cannot set up; Windows' loader statuses are a
// program's own here.
TEST(ExitStatusMeaningPosix, OnlyTheLoadersStatusCarriesAMeaning) {
  const struct {
    uint32_t status;
    const char* meaning;
  } cases[] = {
      {127, "127 is also how the loader ends a program whose shared libraries it cannot load"},
      {0xC0000135, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(platform::describe_exit_status(c.status), c.meaning) << c.status;
  }
}

}  // namespace
