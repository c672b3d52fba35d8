#include "make_wrapper/command_line/nearest_name.h"

#include <gtest/gtest.h>

namespace {

const char* const names[] = {"--lib-dir", "--exe-dir", "--output", "--arch", "--drive"};

TEST(NearestName, NamesTheOneAFewEditsAway) {
  const struct {
    const char* given;
    const char* nearest;
  } cases[] = {
      {"--libdir", "--lib-dir"},    // a character missing
      {"--lib-dirs", "--lib-dir"},  // one too many
      {"--lib_dir", "--lib-dir"},   // one changed
      {"-lib-dir", "--lib-dir"},    // a dash short
      {"--outptu", "--output"},     // two changes
      {"--xyzput", ""},             // three changes
      {"--frobnicate", ""},         // nothing near
      {"--arhc", "--arch"},         // two edits, nearer than --drive's
      {"--xxe-dir", "--exe-dir"},   // one from --exe-dir, three from --lib-dir
      {"--rive", "--drive"},
  };
  for (const auto& c : cases) EXPECT_EQ(nearest_name(c.given, names), c.nearest) << c.given;
}

// Two names as near as each other name neither.
TEST(NearestName, NamesNoneOfTwoAsNear) {
  const char* const twins[] = {"--cat", "--cut"};
  EXPECT_EQ(nearest_name("--cot", twins), "");
  EXPECT_EQ(nearest_name("--cat", twins), "--cat");
}

}  // namespace
