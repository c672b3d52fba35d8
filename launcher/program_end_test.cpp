#include "launcher/program_end.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "launcher/program_end_test.h"
#include "tests/support/test_process.h"

void expect_program_end_lines(const std::vector<ProgramEndCase>& cases) {
  for (const ProgramEndCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(traced_messages([&] { trace_program_end(c.status); }),
              std::vector<std::string>{c.line});
  }
}

namespace {

// Statuses that neither system gives a meaning of its own.
TEST(ProgramEnd, TheStatusIsTracedInDecimalAndHex) {
  std::vector<ProgramEndCase> cases = {
      {0, "(main) target ended with status 0 (0x00000000)"},
      {3, "(main) target ended with status 3 (0x00000003)"},
      {0x7FFFFFFF, "(main) target ended with status 2147483647 (0x7FFFFFFF)"},
      // Ctrl-C's status, as a 32-bit spawn result gives it: negative.
      {static_cast<intptr_t>(INT32_C(-1073741510)),
       "(main) target ended with status 3221225786 (0xC000013A)"},
  };
  // A 64-bit spawn result gives the same status with the sign extended or without.
  if (sizeof(intptr_t) == 8) {
    cases.push_back({static_cast<intptr_t>(INT64_C(0xC000013A)),
                     "(main) target ended with status 3221225786 (0xC000013A)"});
  }
  expect_program_end_lines(cases);
}

}  // namespace
