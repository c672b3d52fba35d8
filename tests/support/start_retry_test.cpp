/*
 * Checks start_with_retries with scripted attempts instead of real programs. retry plays a list of
 * outcomes, captures the notes in a scratch file and hands back result, count and text for the
 * tests to compare.
 */
#include "tests/support/start_retry.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/test_process.h"

namespace {

// The notes that start_with_retries wrote, with its result, for an attempt that yields whys in
// turn ("" once the program has started).
struct Retried {
  bool started;
  int attempts;
  std::string notes;
};

// Each attempt takes the next entry of whys; asking past the end makes at() throw. The "never
// asked" entries give a surplus attempt something to take, so it shows up as a wrong count
// instead.
Retried retry(const std::vector<std::string>& whys) {
  Retried result = {false, 0, ""};
  const std::string notes_file = test_scratch_name("notes");
  // Binary mode keeps the line feeds as written, so the notes compare equal on Windows too.
  FILE* notes = fopen(notes_file.c_str(), "wb");
  EXPECT_NE(notes, nullptr) << notes_file;
  if (notes == nullptr) return result;
  result.started = start_with_retries(
      "prog", [&] { return whys.at(result.attempts++); }, notes);
  // Closed before the file is read and removed, since Windows does not remove a file that is open
  // this way.
  fclose(notes);
  result.notes = read_file(notes_file);
  std::filesystem::remove(notes_file);
  return result;
}

TEST(StartWithRetries, AStartedProgramIsNeverStartedAgain) {
  Retried once = retry({"", "never asked"});
  EXPECT_TRUE(once.started);
  EXPECT_EQ(once.attempts, 1);
  EXPECT_EQ(once.notes, "");
}

TEST(StartWithRetries, AStartThatDidNotHappenIsMadeAgainAndSaid) {
  Retried twice = retry({"error 87", "error 5", ""});
  EXPECT_TRUE(twice.started);
  EXPECT_EQ(twice.attempts, 3);
  EXPECT_EQ(twice.notes,
            "retrying a start that did not happen: prog: error 87 (start 2 of 4 next)\n"
            "retrying a start that did not happen: prog: error 5 (start 3 of 4 next)\n");
}

TEST(StartWithRetries, GivesUpAfterTheLastAttempt) {
  Retried never = retry({"a", "b", "c", "d", "never asked"});
  EXPECT_FALSE(never.started);
  EXPECT_EQ(never.attempts, start_attempts);
  EXPECT_EQ(never.notes,
            "retrying a start that did not happen: prog: a (start 2 of 4 next)\n"
            "retrying a start that did not happen: prog: b (start 3 of 4 next)\n"
            "retrying a start that did not happen: prog: c (start 4 of 4 next)\n");
}

}  // namespace
