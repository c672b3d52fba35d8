#include "make_wrapper/testing/test_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(TestSwitches, TakesScriptOnlyOutAndLeavesTheRestInOrder) {
  struct Case {
    Args args;
    Args rest;
    bool script_only;
  };
  const Case cases[] = {
      {{"--program-name", "x", "--internal-script-only", "--output", "o"},
       {"--program-name", "x", "--output", "o"},
       true},
      {{"--internal-script-only", "--help", "--internal-script-only"}, {"--help"}, true},
      {{"--program-name", "x", "--internal-script"},
       {"--program-name", "x", "--internal-script"},
       false},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    bool script_only = false;
    Problem problem = take_test_switches(&args, &script_only);
    EXPECT_FALSE(problem) << c.args[0] << ": " << problem.message;
    EXPECT_EQ(args, c.rest);
    EXPECT_EQ(script_only, c.script_only) << c.args[0];
  }
}

TEST(TestSwitches, RefusesAValue) {
  Args args = {"--program-name", "x", "--internal-script-only=yes"};
  bool script_only = false;
  Problem problem = take_test_switches(&args, &script_only);
  EXPECT_EQ(problem.status, usage_status);
  EXPECT_EQ(problem.message, "--internal-script-only takes no value: '--internal-script-only=yes'");
}

}  // namespace
