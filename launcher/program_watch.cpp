#include "launcher/program_watch.h"

#include "support/diagnostics.h"
#include "support/messages.h"

void trace_watch_fault(const platform::WatchFault& fault) {
  if (fault.step == platform::WatchStep::join_job) {
    debug_trace(__FILE__, __LINE__, trace_text(Message::job_not_joined), fault.error);
    return;
  }
  debug_trace(__FILE__, __LINE__, trace_text(Message::kill_on_close_refused),
              fault.step == platform::WatchStep::set_kill_on_close ? "set" : "clear", fault.error);
}

// The watch is readied before the program starts, so that its trace line is written before the
// program runs, and stands in the file even when the wrapper is killed.
platform::ProgramRun spawn_watched_and_wait(const char* path, const char* const* argv,
                                            platform::TextForm form) {
  platform::WatchFault fault = {};
  bool contained = platform::contain_next_program(&fault);
  if (!contained) trace_watch_fault(fault);
  platform::ProgramRun run = platform::spawn_contained_and_wait(path, argv, form);
  // The program has ended on its own: what it left running on purpose outlives the wrapper, as
  // it would without one.
  if (run.started && contained && !platform::release_ended_program(&fault)) {
    trace_watch_fault(fault);
  }
  return run;
}
