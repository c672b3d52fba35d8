/*
 * Hands trace_watch_fault one made-up fault per step and compares the whole traced text, so no job
 * or program is needed.
 */
#include "launcher/program_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_process.h"

namespace {

// The seam hands each refused step back; the trace says which.
TEST(WatchFault, IsTracedAsTheStepThatTheSystemRefused) {
  using platform::WatchStep;
  struct Case {
    platform::WatchFault fault;
    const char* message;
  };
  // The last code is the largest 32-bit value, which a signed 32-bit format would print as -1.
  const Case cases[] = {
      {{WatchStep::join_job, 5},
       "(trace_watch_fault) cannot join a job, the program will outlive a killed wrapper: error 5"},
      {{WatchStep::set_kill_on_close, 87},
       "(trace_watch_fault) cannot set kill-on-close: error 87"},
      {{WatchStep::clear_kill_on_close, 4294967295u},
       "(trace_watch_fault) cannot clear kill-on-close: error 4294967295"},
  };
  for (const Case& c : cases) {
    // Equality with a one-element vector also fails on a second message, which join_job would
    // trace without its early return.
    EXPECT_EQ(traced_messages([&] { trace_watch_fault(c.fault); }),
              std::vector<std::string>{c.message});
  }
}

}  // namespace
