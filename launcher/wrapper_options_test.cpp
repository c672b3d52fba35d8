#include "launcher/wrapper_options.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/test_build_config.h"
#include "support/diagnostics.h"
#include "tests/support/test_files.h"
#include "tests/support/test_process.h"

namespace {

using Arguments = std::vector<std::string>;

// argv as the start-up hands it over: the wrapper's name, then args, then null. The strings are
// writable copies, as the start-up's are.
class CommandLine {
 public:
  explicit CommandLine(const Arguments& args) : strings_(args) {
    strings_.insert(strings_.begin(), "demo_roster.exe");
    for (std::string& text : strings_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  int argc() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  Arguments strings_;
  std::vector<char*> pointers_;
};

std::string described(const Arguments& args) {
  std::string text;
  for (const std::string& arg : args) text += "[" + arg + "]";
  return text;
}

struct ScanCase {
  Arguments args;       // argv[1] on
  Arguments forwarded;  // newargz from slot 1 up to the null
  int debug;            // debug_enabled afterwards
};

const ScanCase scan_cases[] = {
    {{}, {}, 0},
    {{"x"}, {"x"}, 0},
    {{"x", "y", "z"}, {"x", "y", "z"}, 0},
    {{"--qn-debug"}, {}, 1},
    {{"--qn-debug", "--qn-debug"}, {}, 1},
    {{"a", "--qn-debug", "b"}, {"a", "b"}, 1},
    {{"a", "b", "--qn-debug"}, {"a", "b"}, 1},
    // The tests are case-sensitive and need the whole prefix.
    {{"--QN-DEBUG", "-qn-debug", "--qn", "-", "--", "--qn_debug", "---qn-debug"},
     {"--QN-DEBUG", "-qn-debug", "--qn", "-", "--", "--qn_debug", "---qn-debug"},
     0},
    // Quoting is the spawn's business: every byte arrives as it was given.
    {{"a b", "\"q\"", "back\\slash\\", "", "\t", "x=y;z"},
     {"a b", "\"q\"", "back\\slash\\", "", "\t", "x=y;z"},
     0},
    {{"", "--qn-debug", ""}, {"", ""}, 1},
};

TEST(ScanWrapperOptions, CopiesEveryOtherArgumentInOrderAndEndsTheVector) {
  for (const ScanCase& c : scan_cases) {
    SCOPED_TRACE(described(c.args));
    debug_enabled = 0;
    CommandLine line(c.args);
    int forward_count = -1;
    char** newargz = scan_wrapper_options(line.argc(), line.argv(), test_script_text,
                                          test_carried_values.script_values, &forward_count);
    EXPECT_EQ(debug_enabled, c.debug);
    ASSERT_EQ(forward_count, static_cast<int>(c.forwarded.size()) + 1);
    for (size_t slot = 1; slot <= c.forwarded.size(); ++slot) {
      EXPECT_STREQ(newargz[slot], c.forwarded[slot - 1].c_str()) << "slot " << slot;
      // A copy of its own: the start-up's strings are not the wrapper's.
      for (int i = 0; i < line.argc(); ++i) EXPECT_NE(newargz[slot], line.argv()[i]);
    }
    EXPECT_EQ(newargz[c.forwarded.size() + 1], nullptr);
    for (size_t slot = 1; slot <= c.forwarded.size(); ++slot) free(newargz[slot]);
    free(static_cast<void*>(newargz));
  }
  debug_enabled = 0;
}

// A start with no argument vector at all still gets room for slot 0 and the terminator.
TEST(ScanWrapperOptions, AnEmptyArgumentVectorGivesSlotZeroAndTheTerminator) {
  char* argv[] = {nullptr};
  int forward_count = -1;
  char** newargz = scan_wrapper_options(0, argv, test_script_text,
                                        test_carried_values.script_values, &forward_count);
  EXPECT_EQ(forward_count, 1);
  EXPECT_EQ(newargz[1], nullptr);
  free(static_cast<void*>(newargz));
}

// A scan that ends the run: its status, what it wrote to standard output, and its messages on
// standard error, with tracing on.
struct EndingCase {
  const char* label;
  Arguments args;
  int status;
  const char* output;
  std::vector<std::string> messages;
  const char* stdout_to = nullptr;  // where standard output goes instead of a file of the test's
};

const std::vector<std::string> nothing;

const EndingCase ending_cases[] = {
    {.label = "DumpAmongArguments",
     .args = {"a", "--qn-dump-script", "b"},
     .status = 0,
     .output = test_wrapper_script,
     .messages = nothing},
    {.label = "DumpFirst",
     .args = {"--qn-dump-script"},
     .status = 0,
     .output = test_wrapper_script,
     .messages = nothing},
    {.label = "DumpTracesNothing",
     .args = {"--qn-debug", "--qn-dump-script"},
     .status = 0,
     .output = test_wrapper_script,
     .messages = nothing},
    {.label = "DumpStopsTheScan",
     .args = {"--qn-dump-script", "--qn-help"},
     .status = 0,
     .output = test_wrapper_script,
     .messages = nothing},
    {.label = "RejectsHelp",
     .args = {"--qn-help"},
     .status = 1,
     .output = "",
     .messages = {"FATAL: unrecognized --qn- option: '--qn-help'."}},
    {.label = "RejectsTheBarePrefix",
     .args = {"--qn-"},
     .status = 1,
     .output = "",
     .messages = {"FATAL: unrecognized --qn- option: '--qn-'."}},
    {.label = "RejectsALongerDebug",
     .args = {"x", "--qn-debugx"},
     .status = 1,
     .output = "",
     .messages = {"FATAL: unrecognized --qn- option: '--qn-debugx'."}},
    {.label = "RejectsALongerDump",
     .args = {"--qn-dump-scripts"},
     .status = 1,
     .output = "",
     .messages = {"FATAL: unrecognized --qn- option: '--qn-dump-scripts'."}},
    {.label = "RejectsBeforeTheDump",
     .args = {"a", "--qn- x", "--qn-dump-script"},
     .status = 1,
     .output = "",
     .messages = {"FATAL: unrecognized --qn- option: '--qn- x'."}},
    {.label = "DumpToAFullDiskFails",
     .args = {"--qn-dump-script"},
     .status = 1,
     .output = "",
     .messages = {"FATAL: cannot write the script: No space left on device."},
     .stdout_to = "/dev/full"},
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.label; }

// The whole content of a file the child wrote, which is removed afterwards.
std::string take_file_text(const std::string& path) {
  std::string text = read_file(path);
  std::filesystem::remove(path);
  return text;
}

class ScanWrapperOptionsDeathTest : public testing::TestWithParam<EndingCase> {};

TEST_P(ScanWrapperOptionsDeathTest, EndsTheRun) {
  const EndingCase& c = GetParam();
  std::string trace_file = test_scratch_name("trace");
  std::string output_file = test_scratch_name("output");
  EXPECT_EXIT(run_traced_child(trace_file,
                               [&] {
                                 const char* to = c.stdout_to ? c.stdout_to : output_file.c_str();
                                 if (freopen(to, "w", stdout) == nullptr) exit(98);
                                 CommandLine line(c.args);
                                 int forward_count = 0;
                                 scan_wrapper_options(line.argc(), line.argv(), test_script_text,
                                                      test_carried_values.script_values,
                                                      &forward_count);
                                 fprintf(stderr, "the scan returned\n");
                               }),
              testing::ExitedWithCode(c.status), "");
  EXPECT_EQ(take_file_text(output_file), c.output);
  EXPECT_EQ(take_child_trace(trace_file), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Table, ScanWrapperOptionsDeathTest, testing::ValuesIn(ending_cases),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
