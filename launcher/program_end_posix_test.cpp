// The host's stand-in: 127 is also the loader's status for a program it cannot set up.
#include <gtest/gtest.h>
#include <stdint.h>

#include "launcher/program_end_test.h"

namespace {

TEST(ProgramEndPosix, OnlyTheLoadersStatusCarriesAMeaning) {
  expect_program_end_lines({
      {127,
       "(main) target ended with status 127 (0x0000007F): 127 is also how the loader ends a "
       "program whose shared libraries it cannot load"},
      {static_cast<intptr_t>(INT32_C(-1073741515)),
       "(main) target ended with status 3221225781 (0xC0000135)"},
  });
}

}  // namespace
