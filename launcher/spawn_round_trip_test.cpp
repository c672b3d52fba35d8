// The quoted vector through the real spawn call and the real start-up of a child program: what the
// argv_report fixture receives must be the vector that was quoted, byte for byte.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <random>
#include <string>


#include "launcher/spawn_quoting.h"
#include "launcher/spawn_quoting_testing.h"
#include "platform/runtime.h"

namespace {

// CTest starts this program in the fixture's directory.
const char kReportProgram[] = QN_ARGV_REPORT_PROGRAM;
const char kReportFile[] = "spawn_round_trip.report";

// Each vector costs one process start, a few milliseconds under Wine.
const int kRandomVectorCount = 600;

bool decode_hex_line(const std::string& line, std::string& bytes) {
  if (line.size() % 2 != 0) return false;
  for (size_t at = 0; at < line.size(); at += 2) {
    char* end = nullptr;
    std::string pair = line.substr(at, 2);
    long byte = strtol(pair.c_str(), &end, 16);
    if (*end != '\0') return false;
    bytes += static_cast<char>(byte);
  }
  return true;
}

testing::AssertionResult read_report(ArgumentVector& received) {
  std::ifstream report(kReportFile, std::ios::binary);
  if (!report) return testing::AssertionFailure() << "the fixture wrote no " << kReportFile;
  std::string line;
  while (std::getline(report, line)) {
    received.emplace_back();
    if (!decode_hex_line(line, received.back())) {
      return testing::AssertionFailure() << "bad report line: " << line;
    }
  }
  return testing::AssertionSuccess();
}

// Quotes sent, starts the fixture with it and compares what arrived.
void expect_round_trip(const ArgumentVector& sent, const std::string& context) {
  remove(kReportFile);
  std::vector<const char*> argv = pointer_vector(sent);
  const char** quoted = quote_spawn_args(argv.data());
  intptr_t status = platform::spawn_contained_and_wait(kReportProgram, quoted);
  ASSERT_EQ(status, 0) << context << ": starting " << kReportProgram << ": " << strerror(errno);
  ArgumentVector received;
  ASSERT_TRUE(read_report(received)) << context;
  ArgumentVector quoted_strings(quoted, quoted + sent.size());
  free_quoted_vector(quoted, argv.data());
  ASSERT_EQ(received, sent) << context << "\n    sent: " << describe_bytes(sent)
                            << "\n  quoted: " << describe_bytes(quoted_strings)
                            << "\nreceived: " << describe_bytes(received);
}

// Slot 0 stands for the program's path, which never holds a double quote (no file name can) and
// never ends in a separator. Some runtimes read the program name by simpler rules than the other
// arguments, where only quotes count, and such names come through those rules unchanged as well.
std::string random_program_name(std::mt19937& random) {
  std::string name = random_argument(random, 24);
  std::erase(name, '"');
  while (!name.empty() && name.back() == '\\') name.pop_back();
  return name;
}

unsigned chosen_seed() {
  const char* text = getenv("QN_SPAWN_SEED");
  return text != nullptr ? static_cast<unsigned>(strtoul(text, nullptr, 0)) : 20261222u;
}

class SpawnRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    static const char setting[] = "QN_ARGV_REPORT=spawn_round_trip.report";
    ASSERT_EQ(platform::_putenv(setting), 0);
  }
  void TearDown() override { remove(kReportFile); }
};

// Bytes from 0x80 on pass through the ANSI code page on their way to the child; each of them
// must come back as it went.
TEST_F(SpawnRoundTrip, EdgeCasesAndEveryByteArriveIntact) {
  std::string every_byte;
  for (int byte = 1; byte <= 0xFF; ++byte) every_byte += static_cast<char>(byte);
  expect_round_trip({"report", "hello", "a b", "say\"hi", "a\\b", "a b\\", "", "a\\\"b", "\"",
                     "dir\\", "a\tb", "x\\\\\"y z", "   ", "\\\\", "\"\"", "", every_byte},
                    "fixed vector");
}

TEST_F(SpawnRoundTrip, EveryRandomVectorArrivesIntact) {
  const unsigned seed = chosen_seed();
  std::mt19937 random(seed);
  for (int n = 0; n < kRandomVectorCount; ++n) {
    ArgumentVector sent = random_argument_vector(random, 6, 24);
    sent.insert(sent.begin(), random_program_name(random));
    expect_round_trip(
        sent, "seed " + std::to_string(seed) + " (QN_SPAWN_SEED), vector " + std::to_string(n));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
