// Host only, in a test program of its own: its _putenv takes the place of the stand-in's at link
// time and refuses every change, as a runtime out of memory would.
#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "environment/env_update.h"
#include "platform/runtime.h"
#include "tests/support/test_process.h"

int platform::_putenv(const char*) {
  errno = ENOMEM;
  return -1;
}

namespace {

const char refused_name[] = "QN_ENV_REFUSED_TEST";

TEST(EnvUpdatePosix, RefusedChangesLeaveTheVariableAsItWas) {
  ScopedVariable variable(refused_name, "old;");
  bool changed[3] = {true, true, true};
  std::vector<std::string> trace = traced_messages([&] {
    changed[0] = qn_setenv(refused_name, "new");
    changed[1] = qn_update_exe_path(refused_name, "A;");
    changed[2] = qn_update_lib_path(refused_name, "L;");
  });
  // Only the trace: no message of its own, and the refused entries are released (the leak
  // checker would report them at exit).
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "(qn_setenv) setting 'QN_ENV_REFUSED_TEST' to 'new'",
                       "(qn_update_exe_path) modifying 'QN_ENV_REFUSED_TEST' by prepending 'A;'",
                       "(qn_setenv) setting 'QN_ENV_REFUSED_TEST' to 'A;old'",
                       "(qn_update_lib_path) modifying 'QN_ENV_REFUSED_TEST' by prepending 'L;'",
                       "(qn_setenv) setting 'QN_ENV_REFUSED_TEST' to 'L;old;'",
                   }));
  EXPECT_FALSE(changed[0] || changed[1] || changed[2]);
  EXPECT_EQ(test_variable(refused_name), "old;");
}

// update_search_paths learns of the runtime's refusal from the setter and says which list is not
// in front.
TEST(EnvUpdatePosix, ARefusedListIsTraced) {
  ScopedVariable variable(refused_name, "old");
  std::vector<std::string> trace =
      traced_messages([] { update_search_paths(refused_name, "A;", refused_name, "L;"); });
  for (const char* which : {"executable", "library"}) {
    const std::string line = std::string("(update_search_paths) '") + refused_name +
                             "' goes on without the " + which + " directories in front";
    EXPECT_EQ(std::count(trace.begin(), trace.end(), line), 1) << which;
  }
  EXPECT_EQ(test_variable(refused_name), "old");
}

}  // namespace
