/*
 * Tests, with GoogleTest, how a directory of a movable build tree is named from the wrapper's own
 * directory. Two tests put pairs of POSIX and Windows paths through tree_place and turn the place
 * found into the wrapper's text with windows_tree_path. The other two give single strings to the
 * check for dot components and to the question of whether a tree holds a path. All of this is work
 * on text, so none of the directories has to exist.
 */
#include "make_wrapper/settings/tree_places.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where each directory lies from the wrapper's, in the tree at /t (Z:\t), and in the Windows form
// the wrapper carries; "outside" for a directory outside the tree in either form.
TEST(TreePlaces, EachDirectoryOfTheTreeIsNamedFromTheWrappersDirectory) {
  const PathForms root = {"/t", "Z:\\t"};
  const PathForms wrapper = {"/t/roster", "Z:\\t\\roster"};
  struct Case {
    const char* what;
    PathForms dir;
    const char* windows;
    const char* posix_tail;
    unsigned posix_ups;
  };
  // With the wrapper at /t/roster, a directory that shares no component below the top is one step
  // up: for corvane/.libs the common part is 0 long, so ups is 1 and the tail is whole. The D:\lib
  // row would have a place in its POSIX form, but tree_place gives one only when both forms do.
  const Case cases[] = {
      {.what = "a sibling's",
       .dir = {"/t/corvane/.libs", "Z:\\t\\corvane\\.libs"},
       .windows = "..\\corvane\\.libs",
       .posix_tail = "corvane/.libs",
       .posix_ups = 1},
      {.what = "beneath the wrapper's",
       .dir = {"/t/roster/.libs", "Z:\\t\\roster\\.libs"},
       .windows = ".\\.libs",
       .posix_tail = ".libs",
       .posix_ups = 0},
      {.what = "the wrapper's own, with a final separator",
       .dir = {"/t/roster/", "Z:\\t\\roster\\"},
       .windows = ".\\",
       .posix_tail = "",
       .posix_ups = 0},
      {.what = "the top itself",
       .dir = {"/t", "Z:\\t"},
       .windows = "..\\",
       .posix_tail = "",
       .posix_ups = 1},
      {.what = "a run of separators",
       .dir = {"/t//lib", "Z:\\t\\\\lib"},
       .windows = "..\\lib",
       .posix_tail = "lib",
       .posix_ups = 1},
      {.what = "a name the top begins with",
       .dir = {"/tb/lib", "Z:\\tb\\lib"},
       .windows = "outside",
       .posix_tail = "",
       .posix_ups = 0},
      {.what = "outside",
       .dir = {"/usr/local/lib", "Z:\\usr\\local\\lib"},
       .windows = "outside",
       .posix_tail = "",
       .posix_ups = 0},
      {.what = "inside in one form only",
       .dir = {"/t/lib", "D:\\lib"},
       .windows = "outside",
       .posix_tail = "",
       .posix_ups = 0},
      {.what = "a share of the same names",
       .dir = {"/t/lib", "\\\\t\\lib"},
       .windows = "outside",
       .posix_tail = "",
       .posix_ups = 0},
  };
  for (const Case& c : cases) {
    std::optional<TreePlace> place = tree_place(root, wrapper, root, c.dir);
    // One arm is a std::string, so the expected text is compared by content, not by pointer.
    EXPECT_EQ(place ? windows_tree_path(*place) : "outside", c.windows) << c.what;
    // A row marked "outside" ends here; its posix_tail and posix_ups are only fillers.
    if (!place) continue;
    EXPECT_EQ(place->posix_tail, c.posix_tail) << c.what;
    EXPECT_EQ(place->posix_ups, c.posix_ups) << c.what;
  }
}

// The wrapper's directory with its links resolved lies below another spelling of the top than
// the one a directory was given below: both name the same tree.
TEST(TreePlaces, TwoSpellingsOfTheTopNameOneTree) {
  // Each path is cut at its own root before the two are compared: a, b against a, lib. They share
  // a, which leaves one step up, for b, and the tail lib.
  std::optional<TreePlace> place =
      tree_place({"/real/t", "Z:\\real\\t"}, {"/real/t/a/b", "Z:\\real\\t\\a\\b"},
                 {"/link/t", "Z:\\link\\t"}, {"/link/t/a/lib", "Z:\\link\\t\\a\\lib"});
  // Ends the test when there is no place, since the lines below dereference it.
  ASSERT_TRUE(place);
  EXPECT_EQ(windows_tree_path(*place), "..\\lib");
  EXPECT_EQ(place->posix_ups, 1u);
}

// Only a component that is exactly "." or ".." is refused, so .libs passes. The Windows path among
// the bad ones needs the split at backslashes to be caught.
TEST(TreePlaces, ATreeThatMayMoveNamesNoDotComponent) {
  EXPECT_EQ(tree_component_problem("--tree-root", "/t/b").message, "");
  EXPECT_EQ(tree_component_problem("--tree-root", "/t/.libs").message, "");
  for (const char* path : {"/t/./b", "/t/..", "Z:\\t\\..\\b", "/t/."}) {
    EXPECT_NE(tree_component_problem("--tree-root", path).message, "") << path;
  }
}

TEST(TreePlaces, ATreeHoldsItsTopAndWhatLiesBelowByWholeComponents) {
  EXPECT_TRUE(lies_in_tree("/t", "/t"));
  EXPECT_TRUE(lies_in_tree("/t/", "/t/a"));
  // "/" has no components, so it heads every path that is not a UNC one.
  EXPECT_TRUE(lies_in_tree("/", "/t/a"));
  EXPECT_TRUE(lies_in_tree("Z:\\", "Z:\\t"));
  EXPECT_FALSE(lies_in_tree("/t", "/tb"));
  EXPECT_FALSE(lies_in_tree("/t/a", "/t"));
  // An empty root has no components either and would hold /t just as "/" does, so lies_in_tree
  // refuses it before comparing.
  EXPECT_FALSE(lies_in_tree("", "/t"));
}

}  // namespace
