// Windows: the loader's failures, which end a program before its first instruction, are named.
#include <gtest/gtest.h>
#include <stdint.h>

#include "launcher/program_end_test.h"

namespace {

TEST(ProgramEndWindows, TheLoadersFailuresCarryWhatTheyMean) {
  std::vector<ProgramEndCase> cases = {
      {static_cast<intptr_t>(INT32_C(-1073741515)),
       "(main) target ended with status 3221225781 (0xC0000135): a DLL the program needs was not "
       "found in the directories now in front of PATH"},
      {static_cast<intptr_t>(INT32_C(-1073741511)),
       "(main) target ended with status 3221225785 (0xC0000139): a DLL it loaded lacks a function "
       "it imports: another build of that DLL came first"},
      {static_cast<intptr_t>(INT32_C(-1073741701)),
       "(main) target ended with status 3221225595 (0xC000007B): the program or a DLL it loads is "
       "not built for this system (32-bit or 64-bit)"},
      // 127 is a program's own status here, whatever a POSIX loader makes of it.
      {127, "(main) target ended with status 127 (0x0000007F)"},
  };
  if (sizeof(intptr_t) == 8) {
    cases.push_back({static_cast<intptr_t>(INT64_C(0xC0000135)),
                     "(main) target ended with status 3221225781 (0xC0000135): a DLL the program "
                     "needs was not found in the directories now in front of PATH"});
  }
  expect_program_end_lines(cases);
}

}  // namespace
