/*
 * Runs cygpath once for one path and turns whatever can go wrong into a usage error that names the
 * question. The run's outcome is judged first, then the text: one line ending is taken off, and
 * what is left must be a single absolute path of the form asked for. *answer is written only after
 * the last check, so a refused call leaves the caller's string as it was.
 */
#include "make_wrapper/path_forms/cygpath_query.h"

#include "make_wrapper/path_forms/path_mapping.h"
#include "make_wrapper/system/tool_host.h"

Problem ask_cygpath(const std::string& cygpath, const std::string& path, bool to_windows,
                    std::string* answer, tool_host::OutputBounds bounds) {
  std::string out;
  tool_host::ProgramRun run =
      tool_host::output_of({cygpath, to_windows ? "-w" : "-u", "-a", path}, bounds, &out);
  // Built before the outcome is known, since each message below begins with it.
  std::string asked =
      cygpath + " for the " + (to_windows ? "Windows" : "POSIX") + " form of '" + path + "'";
  if (run.error) {
    return usage_error("cannot ask " + asked + ": " +
                       (run.no_pipe ? "cannot make a pipe" : "cannot start " + cygpath) + ": " +
                       tool_host::error_text(run.error));
  }
  if (run.too_slow) {
    // Whole seconds, rounded down: bounds of 1500 milliseconds would read as 1.
    return usage_error("cannot ask " + asked + ": " + cygpath + " gave no answer within " +
                       std::to_string(bounds.milliseconds / 1000) + " seconds");
  }
  if (run.too_long) {
    return usage_error("cannot ask " + asked + ": " + cygpath + " answered more than " +
                       std::to_string(bounds.bytes) + " bytes");
  }
  if (run.status < 0) {
    return usage_error("cannot ask " + asked + ": " + cygpath + " did not end normally");
  }
  if (run.status != 0) {
    return usage_error("cannot ask " + asked + ": it ended with status " +
                       std::to_string(run.status));
  }
  // It ends its line as its system does.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  // Taken after the newline, so that "C:\a\r\n" becomes "C:\a"; a carriage return or newline still
  // left means more than one line.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (out.empty() || out.find_first_of("\r\n") != std::string::npos) {
    return usage_error("cannot ask " + asked + ": it answered other than one line");
  }
  // A relative path would name another directory from each directory a program runs in.
  if (to_windows ? !is_absolute_windows(out) : !is_absolute_posix(out)) {
    return usage_error("cannot ask " + asked + ": it answered '" + out +
                       "', which is not an absolute " + (to_windows ? "Windows" : "POSIX") +
                       " path");
  }
  *answer = out;
  return {};
}
