// A wrapper of a tree that may move: its tree's lists, resolved from where it runs unless it runs
// where it was made.
#include "launcher/tree_place.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "launcher/test_build_config.h"
#include "settings_format/carried_values.h"
#include "settings_format/settings_format.h"
#include "tests/support/test_process.h"

namespace {

struct Placed {
  std::string list;
  std::vector<std::string> trace;
};

// The tree's library list placed for a wrapper in wrapper_dir, made in C:\made\, whose library
// list as made is "(as made)".
Placed place(const char* tree_list, const char* wrapper_dir) {
  static const char as_made[] = "(as made)";
  // As the settings hold them: the directory made in, the executable list, the library list.
  const std::string tree_values = std::string("C:\\made\\") + '\0' + "..\\exe;" + '\0' + tree_list;
  CarriedValues values = test_carried_values;
  values.lib_path_value = as_made;
  values.tree_values = tree_values.c_str();
  const char* list = nullptr;
  std::vector<std::string> trace =
      traced_messages([&] { list = place_tree_list(values, tree_lib_path_value, wrapper_dir); });
  Placed placed{list, trace};
  if (list != as_made) free(const_cast<char*>(list));
  return placed;
}

std::string traced(const std::string& dir) {
  return "(place_tree_list) from the wrapper's place: " + dir;
}

TEST(TreePlace, EachDirectoryOfTheTreeIsResolvedFromTheWrappersPlaceAndTraced) {
  struct Case {
    const char* what;
    const char* tree_list;
    const char* wrapper_dir;
    const char* list;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {"a sibling's, then one outside the tree, which stays as made",
       "..\\corvane\\.libs;Z:\\usr\\local\\lib;\\\\srv\\share\\bin;",
       "D:\\copy\\roster\\",
       "D:\\copy\\roster\\..\\corvane\\.libs;Z:\\usr\\local\\lib;\\\\srv\\share\\bin;",
       {traced("D:\\copy\\roster\\..\\corvane\\.libs")}},
      {"beneath the wrapper's, the wrapper's own, and its parent",
       ".\\.libs;.\\;..\\;",
       "C:\\b\\",
       "C:\\b\\.libs;C:\\b\\;C:\\b\\..\\;",
       {traced("C:\\b\\.libs"), traced("C:\\b\\"), traced("C:\\b\\..\\")}},
      {"blanks and letters beyond ASCII",
       "..\\Юникод 日本\\.libs;",
       "C:\\a b\\é\\",
       "C:\\a b\\é\\..\\Юникод 日本\\.libs;",
       {traced("C:\\a b\\é\\..\\Юникод 日本\\.libs")}},
      {"nothing of the tree",
       "Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;",
       "D:\\copy\\",
       "Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;",
       {}},
      {"an empty list", "", "D:\\copy\\", "", {}},
      // Settings damaged past make-wrapper's checks: nothing is read or written beyond the list.
      {"a last entry without its separator",
       "..\\x",
       "C:\\b\\",
       "C:\\b\\..\\x",
       {traced("C:\\b\\..\\x")}},
      {"every byte a dot", "...;", "C:\\b\\", "C:\\b\\...;", {traced("C:\\b\\...")}},
  };
  for (const Case& c : cases) {
    Placed placed = place(c.tree_list, c.wrapper_dir);
    EXPECT_EQ(placed.list, c.list) << c.what;
    EXPECT_EQ(placed.trace, c.trace) << c.what;
  }
}

TEST(TreePlace, TheListsAsMadeStandWhereTheWrapperWasMadeOrWithoutATree) {
  // The test build's configuration carries no tree.
  std::vector<std::string> trace = traced_messages([] {
    const CarriedValues& values = test_carried_values;
    EXPECT_EQ(place_tree_list(values, tree_exe_path_value, "D:\\copy\\"), values.exe_path_value);
    EXPECT_EQ(place_tree_list(values, tree_lib_path_value, "D:\\copy\\"), values.lib_path_value);
  });
  EXPECT_TRUE(trace.empty());
  struct Case {
    const char* what;
    const char* wrapper_dir;
    bool made_here;
  };
  const Case cases[] = {
      {"the very directory", "C:\\made\\", true},
      {"letter case aside", "c:\\MADE\\", true},
      {"beneath it", "C:\\made\\x\\", false},
      {"a prefix of it", "C:\\mad\\", false},
      {"without its final separator", "C:\\made", false},
      {"another spelling", "C:\\made\\.\\", false},
  };
  for (const Case& c : cases) {
    const Placed placed = place("..\\x;", c.wrapper_dir);
    EXPECT_EQ(placed.list == "(as made)", c.made_here) << c.what << ": " << placed.list;
    EXPECT_EQ(placed.trace.empty(), c.made_here) << c.what;
  }
}

}  // namespace
