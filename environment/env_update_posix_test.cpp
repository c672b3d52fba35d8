// Host only: the stand-in for _putenv refuses every change while QN_TEST_REFUSE_PUTENV is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/env_update.h"
#include "tests/support/test_process.h"

namespace {

const char refused_name[] = "QN_ENV_REFUSED_TEST";

TEST(EnvUpdatePosix, RefusedChangesLeaveTheVariableAsItWas) {
  ScopedVariable variable(refused_name, "old;");
  ScopedVariable refuse("QN_TEST_REFUSE_PUTENV", "1");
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
