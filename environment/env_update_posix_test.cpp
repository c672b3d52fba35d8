// Host only, in a test program of its own: its _putenv takes the place of the stand-in's at link
// time and refuses every change, as a runtime out of memory would.
#include <errno.h>
#include <gtest/gtest.h>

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
  const std::string refused =
      "(qn_setenv) 'QN_ENV_REFUSED_TEST' not changed: the runtime refused it";
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "(qn_setenv) setting 'QN_ENV_REFUSED_TEST' to 'new'",
                       refused,
                       "(qn_update_exe_path) modifying 'QN_ENV_REFUSED_TEST' by prepending 'A;'",
                       "(qn_setenv) setting 'QN_ENV_REFUSED_TEST' to 'A;old'",
                       refused,
                       "(qn_update_lib_path) modifying 'QN_ENV_REFUSED_TEST' by prepending 'L;'",
                       "(qn_setenv) setting 'QN_ENV_REFUSED_TEST' to 'L;old;'",
                       refused,
                   }));
  EXPECT_FALSE(changed[0] || changed[1] || changed[2]);
  EXPECT_EQ(test_variable(refused_name), "old;");
}

}  // namespace
