// A GUI program's wrapper, under Wine. It has no console of its own; what it writes reaches the
// handles its caller gave it, and its status is the program's.
//
// The build lays out, under QN_GUI_DIR:
//   tree/demo_gui.exe            the wrapper, made without --subsystem
//   tree/.libs/demo_gui.exe      the report fixture built for the GUI subsystem
//   tree/expected_script         the script the wrapper carries, from make-wrapper
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/wrapper_runs.h"

namespace {

const std::string gui_dir = wine_path(QN_GUI_DIR);
const std::string tree = gui_dir + "\\tree";
const std::string wrapper = tree + "\\demo_gui.exe";
const std::string program = tree + "\\.libs\\demo_gui.exe";
const std::string scratch = gui_dir + "\\scratch";

// The subsystem field of the file's PE headers, or 0 when it has none.
unsigned subsystem_of(const std::string& file) {
  const std::string bytes = read_file(file);
  if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return 0;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  size_t at = static_cast<size_t>(dos->e_lfanew);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || at + sizeof(IMAGE_NT_HEADERS) > bytes.size()) return 0;
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes.data() + at);
  return headers->Signature == IMAGE_NT_SIGNATURE ? headers->OptionalHeader.Subsystem : 0;
}

// Starts the wrapper with args and extra variables, standard output and error in files unless
// it is given no standard handles at all.
WrapperOutcome run(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env, bool no_handles = false) {
  StartRequest request;
  request.program = wrapper;
  request.args = std::move(args);
  request.set_env = std::move(env);
  request.no_standard_handles = no_handles;
  return run_with_report(std::move(request), scratch);
}

TEST(GuiWrapper, HasTheProgramsSubsystem) {
  EXPECT_EQ(subsystem_of(program), IMAGE_SUBSYSTEM_WINDOWS_GUI) << "the fixture is no GUI program";
  EXPECT_EQ(subsystem_of(wrapper), IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(GuiWrapper, EndsWithTheProgramsStatusWithOrWithoutHandles) {
  struct Case {
    const char* what;
    const char* program_ends_with;
    uint32_t status;
    bool no_handles;
  };
  const Case cases[] = {
      {"0", "0", 0, false},
      {"3", "3", 3, false},
      {"all 32 bits", "0x12345678", 0x12345678, false},
      // With nowhere to write, a traced run still runs the program and ends with its status.
      {"3, traced, with no handles at all", "3", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"a b", "c"};
    if (c.no_handles) args.insert(args.begin(), "--qn-debug");
    WrapperOutcome outcome = run(args, {{"REPORT_EXIT", c.program_ends_with}}, c.no_handles);
    EXPECT_EQ(outcome.exit_code, c.status);
    EXPECT_TRUE(outcome.report.written);
    ASSERT_FALSE(outcome.report.argv.empty());
    EXPECT_EQ(std::vector<std::string>(outcome.report.argv.begin() + 1, outcome.report.argv.end()),
              (std::vector<std::string>{"a b", "c"}));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "");
  }
}

std::vector<std::string> messages(const std::string& err) {
  return wrapper_messages(err, "demo_gui.exe", "demo_gui");
}

TEST(GuiWrapper, WritesItsTraceToARedirectedStandardError) {
  WrapperOutcome outcome = run({"--qn-debug", "x"}, {{"REPORT_EXIT", "5"}});
  EXPECT_EQ(outcome.exit_code, 5u);
  EXPECT_TRUE(outcome.report.written);
  std::vector<std::string> trace = messages(outcome.err);
  ASSERT_GE(trace.size(), 3u) << outcome.err;
  EXPECT_EQ(trace[0], "quarnel wrapper (Pellux quarnel) 2.4.2");
  EXPECT_EQ(trace[1], "(main) argv[0]: " + wrapper);
  EXPECT_EQ(trace[2], "(main) program_name: demo_gui.exe");
  EXPECT_EQ(trace.back(), "(main) target ended with status 5 (0x00000005)");
  EXPECT_TRUE(std::find(trace.begin(), trace.end(), "(main) newargz[1]: x") != trace.end());
  EXPECT_EQ(outcome.out, "");
}

TEST(GuiWrapper, WritesAFatalMessageToARedirectedStandardError) {
  WrapperOutcome outcome = run({"--qn-x"}, {});
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_FALSE(outcome.report.written);
  EXPECT_EQ(messages(outcome.err),
            std::vector<std::string>{"FATAL: unrecognized --qn- option: '--qn-x'."});
}

TEST(GuiWrapper, DumpsItsScriptToARedirectedStandardOutput) {
  WrapperOutcome outcome = run({"--qn-dump-script"}, {});
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_FALSE(outcome.report.written);
  const std::string expected = read_file(tree + "\\expected_script");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(outcome.out == expected) << "the dump differs from the script";
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
