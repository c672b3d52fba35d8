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
  std::vector<std::string> trace = traced_messages([] {
    qn_setenv(refused_name, "new");
    qn_update_exe_path(refused_name, "A;");
    qn_update_lib_path(refused_name, "L;");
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
  EXPECT_EQ(test_variable(refused_name), "old;");
}

}  // namespace
