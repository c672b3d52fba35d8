// The quoted vector through the seam's real spawn call and the real start-up of a child program:
// what the report fixture receives must be the vector that was quoted, byte for byte. Under Wine
// the child's msvcrt splits the command line; on the host the stand-in's reading does, so both
// readers answer to the same cases.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <random>
#include <string>

#include "launcher/spawn_quoting.h"
#include "tests/support/command_lines.h"
#include "tests/support/report_reader.h"
#include "tests/support/start_retry.h"
#include "tests/support/test_process.h"

namespace {

const char kReportProgram[] = QN_REPORT_PROGRAM;

// Each vector costs one process start, a few milliseconds under Wine. They are sent in blocks,
// each a test of its own, which the shards of a run share out.
const int kRandomVectorCount = 600;
const int kVectorsPerBlock = 50;

class SpawnRoundTrip : public testing::Test {
 protected:
  // Quotes sent, starts the fixture with it and compares what arrived.
  void expect_round_trip(const ArgumentVector& sent, const std::string& context) {
    std::filesystem::remove(report_file_);
    std::vector<const char*> argv = pointer_vector(sent);
    const char** quoted = quote_spawn_args(argv.data());
    ArgumentVector quoted_strings(quoted, quoted + sent.size());
    intptr_t status = spawn_contained_and_wait_retrying(
        kReportProgram, quoted, [&] { return std::filesystem::exists(report_file_); });
    int error = errno;
    free_quoted_vector(quoted, argv.data());
    ASSERT_EQ(status, 0) << context << ": starting " << kReportProgram << ": " << strerror(error);
    Report received = read_report(report_file_);
    ASSERT_TRUE(received.written) << context << ": the fixture wrote no " << report_file_;
    ASSERT_EQ(received.problem, "") << context;
    ASSERT_EQ(received.argv, sent) << context << "\n    sent: " << describe_bytes(sent)
                                   << "\n  quoted: " << describe_bytes(quoted_strings)
                                   << "\nreceived: " << describe_bytes(received.argv);
  }

  void TearDown() override { std::filesystem::remove(report_file_); }

  // One file per test: the host runs the tests side by side in one directory.
  const std::string report_file_ = test_scratch_name("report");
  ScopedVariable report_setting_{"REPORT_FILE", report_file_.c_str()};
};

unsigned chosen_seed() {
  const char* text = getenv("QN_SPAWN_SEED");
  return text != nullptr ? static_cast<unsigned>(strtoul(text, nullptr, 0)) : 20261222u;
}

// Bytes from 0x80 on pass through the ANSI code page on their way to the child; each of them
// must come back as it went.
TEST_F(SpawnRoundTrip, EdgeCasesAndEveryByteArriveIntact) {
  std::string every_byte;
  for (int byte = 1; byte <= 0xFF; ++byte) every_byte += static_cast<char>(byte);
  expect_round_trip({"report", "hello", "a b", "say\"hi", "a\\b", "a b\\", "", "a\\\"b", "\"",
                     "dir\\", "a\tb", "x\\\\\"y z", "   ", "\\\\", "\"\"", "", every_byte},
                    "fixed vector");
}

// Where msvcrt reads a form apart from the reference reader (command_lines.h), the quoting must
// never write that form; each case would arrive changed under msvcrt if it did.
TEST_F(SpawnRoundTrip, FormsThatMsvcrtReadsApartNeverArise) {
  struct Case {
    const char* what;
    ArgumentVector argv;
  };
  const Case cases[] = {
      // Quotes side by side in arguments with blanks: were a pair ever written as "" inside the
      // surrounding quotes, msvcrt would read it as one quote, the reference reader as none.
      {"doubled quotes in arguments with blanks",
       {"report", "say \"\"hi\"\" now", "a \"\" b", " \"\"", "\"\" ", "\"\"\"\" \"\""}},
      // msvcrt on Windows reads a program name by quotes alone: were backslashes ever written
      // before a quote in one (an escape, or doubled before a closing quote), all of them would
      // stay. Wine's msvcrt reads the name as any other argument, so only Windows can tell.
      {"a program name with blanks and backslashes",
       {"C:\\dir with blanks\\.libs\\demo roster.exe", "x"}},
      {"a program name of a share with blanks", {"\\\\server\\share name\\.libs\\prog.exe"}},
      {"a program name ending in a backslash, without blanks", {"Z:\\build\\.libs\\", "x\\"}},
  };
  for (const Case& c : cases) expect_round_trip(c.argv, c.what);
}

class SpawnRoundTripRandom : public SpawnRoundTrip, public testing::WithParamInterface<int> {};

// Every block draws the whole sequence from the seed and sends its own part of it, so that vector
// n is the same vector whichever blocks run.
TEST_P(SpawnRoundTripRandom, EveryRandomVectorArrivesIntact) {
  const unsigned seed = chosen_seed();
  std::mt19937 random(seed);
  const int first = GetParam() * kVectorsPerBlock;
  for (int n = 0; n < first + kVectorsPerBlock; ++n) {
    ArgumentVector sent = random_argument_vector(random, 6, 24);
    sent.insert(sent.begin(), random_program_name(random, 24));
    if (n < first) continue;
    expect_round_trip(
        sent, "seed " + std::to_string(seed) + " (QN_SPAWN_SEED), vector " + std::to_string(n));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SpawnRoundTripRandom,
                         testing::Range(0, kRandomVectorCount / kVectorsPerBlock),
                         [](const testing::TestParamInfo<int>& block) {
                           return "FromVector" + std::to_string(block.param * kVectorsPerBlock);
                         });

}  // namespace
