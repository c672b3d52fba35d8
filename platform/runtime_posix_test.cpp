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

}  // namespace
