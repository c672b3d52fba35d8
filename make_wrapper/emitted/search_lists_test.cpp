#include "make_wrapper/emitted/search_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each list takes its own form of every directory, in the order given, whatever the mapping
// made of the other: a Windows form of another drive and depth than its POSIX form.
TEST(SearchLists, BothFormsNameTheSameDirectoriesInOrder) {
  const std::vector<PathForms> dirs = {
      {"/b/corvane/.libs", "Z:\\b\\corvane\\.libs"},
      {"/mnt/d/build/with blank", "D:\\build\\with blank"},
      {"/\xd0\xae\xd0\xbd\xd0\xb8/\xf0\x9f\x98\x80",
       "C:\\\xd0\xae\xd0\xbd\xd0\xb8\\\xf0\x9f\x98\x80"},
  };
  EXPECT_EQ(
      windows_search_list(dirs),
      "Z:\\b\\corvane\\.libs;D:\\build\\with blank;C:\\\xd0\xae\xd0\xbd\xd0\xb8\\\xf0\x9f\x98\x80;");
  EXPECT_EQ(posix_search_list(dirs),
            "/b/corvane/.libs:/mnt/d/build/with blank:/\xd0\xae\xd0\xbd\xd0\xb8/\xf0\x9f\x98\x80:");
  EXPECT_EQ(windows_search_list({}), "");
  EXPECT_EQ(posix_search_list({}), "");
}

}  // namespace
