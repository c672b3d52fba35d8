/*
 * Repeats an attempt until it yields an empty string or the starts run out.
 */
#include "tests/support/start_retry.h"

bool start_with_retries(const std::string& program, const std::function<std::string()>& attempt,
                        FILE* notes) {
  for (int made = 1;; ++made) {
    std::string why = attempt();
    if (why.empty()) return true;
    // Checked before the note, so four failed starts leave three notes.
    if (made == start_attempts) return false;
    fprintf(notes, "retrying a start that did not happen: %s: %s (start %d of %d next)\n",
            program.c_str(), why.c_str(), made + 1, start_attempts);
    fflush(notes);
  }
}
