/*
 * Compares both forms of the list with texts written out by hand, including the separator at the
 * end.
 */
#include "generator/search_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/test_settings.h"

namespace {

TEST(SearchLists, BothFormsNameTheSameDirectoriesInOrder) {
  WrapperSettings s = demo_settings();
  EXPECT_EQ(windows_search_list(s.exe_dirs, "Z:"),
            "Z:\\b\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;");
  EXPECT_EQ(posix_search_list(s.exe_dirs), "/b/corvane/.libs:/usr/local/lib:/usr/local/bin:");
  // The blank brings no quotes, and the drive keeps its lower case.
  EXPECT_EQ(windows_search_list({"/with blank/x"}, "c:"), "c:\\with blank\\x;");
  EXPECT_EQ(windows_search_list({}, "Z:"), "");
  // A directory beyond ASCII keeps its UTF-8 bytes in both forms.
  const std::string unicode = "/\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80";
  // Only the slashes change; none of the bytes of the UTF-8 sequences equals a slash.
  EXPECT_EQ(windows_search_list({unicode}, "Z:"),
            "Z:\\\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5\xe6\x9c\xac\\\xf0\x9f\x98\x80;");
  EXPECT_EQ(posix_search_list({unicode}), unicode + ":");
}

}  // namespace
