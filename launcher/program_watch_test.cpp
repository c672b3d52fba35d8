/*
 * Builds each fault by hand and passes it straight to trace_watch_fault, so the wording is checked
 * without starting a program or making a system call fail.
 */
#include "launcher/program_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_process.h"

namespace {

// The seam hands each refused step back; the wrapper's trace names it as it always has.
TEST(WatchFault, IsTracedAsTheStepThatTheSystemRefused) {
  using platform::WatchStep;
  struct Case {
    platform::WatchFault fault;
    const char* message;
  };
  // The last error is the largest 32-bit value, which must print unsigned and not as -1.
  const Case cases[] = {
      {{WatchStep::join_job, 5},
       "(runtime_join_new_job) cannot join a job, the program will outlive a killed wrapper: error 5"},
      {{WatchStep::set_kill_on_close, 87},
       "(runtime_set_kill_on_close) cannot set kill-on-close: error 87"},
      {{WatchStep::clear_kill_on_close, 4294967295u},
       "(runtime_set_kill_on_close) cannot clear kill-on-close: error 4294967295"},
  };
  for (const Case& c : cases) {
    // Comparing with a vector of one also catches an extra line, as join_job would trace if its
    // branch did not return.
    EXPECT_EQ(traced_messages([&] { trace_watch_fault(c.fault); }),
              std::vector<std::string>{c.message});
  }
}

}  // namespace
