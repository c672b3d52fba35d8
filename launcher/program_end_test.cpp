#include "launcher/program_end.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/support/test_process.h"

namespace {

TEST(ProgramEnd, TheStatusIsTracedInDecimalAndHexWithItsMeaning) {
  struct Case {
    intptr_t status;
    const char* shown;
  };
  const Case cases[] = {
      {0, "0 (0x00000000)"},
      {3, "3 (0x00000003)"},
      {127, "127 (0x0000007F)"},
      {0x7FFFFFFF, "2147483647 (0x7FFFFFFF)"},
      // The loader's failure for a missing DLL, as a spawn result gives it with the sign extended
      // and without.
      {static_cast<intptr_t>(INT64_C(-1073741515)), "3221225781 (0xC0000135)"},
      {static_cast<intptr_t>(INT64_C(0xC0000135)), "3221225781 (0xC0000135)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const char* meaning = platform::describe_exit_status(static_cast<uint32_t>(c.status));
    std::string line = std::string("(main) target ended with status ") + c.shown;
    if (meaning != nullptr) line += std::string(": ") + meaning;
    EXPECT_EQ(traced_messages([&] { trace_program_end(c.status); }),
              std::vector<std::string>{line});
  }
}

}  // namespace
