// Host only: whole runs of the wrapper, from its arguments to its status, with the report fixture
// as the real program in .libs beside the wrapper's file: a hard link to the host build of the
// wrapper with the tests' configuration. Each run is a death-test child that sets the caller's
// environment and becomes the wrapper, whose status it ends with.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "support/diagnostics.h"
#include "tests/support/command_lines.h"
#include "tests/support/message_lines.h"
#include "tests/support/report_reader.h"
#include "tests/support/test_process.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// Every run puts these lists in front of PATH (test_build_config.cpp), the library list first.
const char lists_in_front[] = "/qn/lib;/qn/exe/one;/qn/exe/two;";

// One case's files below a root of its own: tree/.libs/demo_roster.exe is the report fixture,
// and wrapper (a path below the root) is the wrapper, a hard link to the host build of it.
class LaunchTree {
 public:
  explicit LaunchTree(const char* wrapper)
      : root_(fs::weakly_canonical(fs::absolute(test_scratch_name("root")))), wrapper_(wrapper) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "tree" / ".libs");
    fs::create_directories(root_ / "nolibs");
    fs::copy_file(QN_REPORT_PROGRAM, root_ / "tree" / ".libs" / "demo_roster.exe");
    fs::create_hard_link(QN_WRAPPER_PROGRAM, root_ / wrapper);
  }
  ~LaunchTree() { fs::remove_all(root_); }
  LaunchTree(const LaunchTree&) = delete;
  LaunchTree& operator=(const LaunchTree&) = delete;

  std::string root() const { return root_.string(); }
  // A path below the root.
  std::string below(const std::string& path) const { return root() + "/" + path; }
  // PATH as the caller leaves it: a directory that does not exist, then the tree, then two ";".
  std::string caller_path() const { return "/qn/caller/bin;" + below("tree") + ";;"; }
  // What the program sees in PATH.
  std::string program_path() const {
    return lists_in_front + caller_path().substr(0, caller_path().size() - 2);
  }
  std::string report_file() const { return below("report"); }
  std::string wrapper() const { return below(wrapper_); }

 private:
  fs::path root_;
  std::string wrapper_;
};

// The child: the caller's environment, then the wrapper's whole run, which ends it with the
// wrapper's status.
[[noreturn]] void run_as_wrapper(const LaunchTree& tree, const std::string& started_as,
                                 const Lines& args, const char* exit_code) {
  put_test_variable("PATH", tree.caller_path().c_str());
  put_test_variable("BIN_SH", nullptr);
  put_test_variable("DUALCASE", nullptr);
  put_test_variable("REPORT_FILE", tree.report_file().c_str());
  put_test_variable("REPORT_EXIT", exit_code);
  std::vector<std::string> strings{started_as};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  execv(tree.wrapper().c_str(), argv.data());
  perror("execv");
  exit(125);
}

// The messages of a run under name: the "NAME:FILE:LINE: " prefix goes from every line that
// carries it, and any other line (a sanitizer's report) stays whole.
Lines messages_under(const std::string& name, const Lines& lines) {
  Lines messages;
  for (const std::string& line : lines) {
    size_t end = line.rfind(name + ":", 0) == 0 ? line.find(": ", name.size() + 1) : line.npos;
    messages.push_back(end == line.npos ? line : line.substr(end + 2));
  }
  return messages;
}

// The report fixture's lines with their strings decoded: "argv 0 /r/tree/.libs/demo_roster.exe";
// none when it wrote no report.
Lines decoded_report(const std::string& path) {
  Report report = read_report(path);
  if (!report.written) return {};
  EXPECT_EQ(report.problem, "") << path;
  Lines lines{"argc " + std::to_string(report.argv.size())};
  for (size_t i = 0; i < report.argv.size(); ++i) {
    lines.push_back("argv " + std::to_string(i) + " " + report.argv[i]);
  }
  lines.push_back("module " + report.module);
  for (const char* name : {"PATH", "BIN_SH", "DUALCASE"}) {
    lines.push_back(std::string("env ") + name + " " + report.env[name].value_or("unset"));
  }
  lines.push_back("cwd " + report.cwd);
  return lines;
}

// What the report fixture writes when it was started from the tree's .libs with argv.
Lines expected_report(const LaunchTree& tree, const Lines& argv) {
  Lines report{"argc " + std::to_string(argv.size())};
  for (size_t i = 0; i < argv.size(); ++i) {
    report.push_back("argv " + std::to_string(i) + " " + argv[i]);
  }
  report.push_back("module " + tree.below("tree/.libs/demo_roster.exe"));
  report.push_back("env PATH " + tree.program_path());
  report.push_back("env BIN_SH xpg4");
  report.push_back("env DUALCASE 1");
  report.push_back("cwd " + current_directory());
  return report;
}

// The last line of a traced run whose program ended with status, which the host gives no meaning.
std::string program_end_line(unsigned status) {
  char hex[9];
  snprintf(hex, sizeof hex, "%08X", status);
  return message_line(Message::target_ended, {std::to_string(status), hex});
}

struct LaunchCase {
  const char* label;
  const char* wrapper;     // the stand-in for the wrapper's file, below the root
  const char* started_as;  // argv[0]: below the root, or as it stands when it is a bare name
  Lines args;              // argv[1] on
  const char* exit_code;   // the program's, as REPORT_EXIT; null: it ends normally
  int status;
  const char* slot_zero;  // what the program receives as its name, below the root
};

const LaunchCase launch_cases[] = {
    {.label = "StartedByItsPath",
     .wrapper = "tree/demo_roster.exe",
     .started_as = "tree/demo_roster.exe",
     .args = {"x", "a b", "", "q\"uo\\te\\", "--QN-DEBUG"},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/demo_roster.exe"},
    {.label = "FoundThroughPath",
     .wrapper = "tree/demo_roster.exe",
     .started_as = "demo_roster.exe",
     .args = {"x"},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/demo_roster.exe"},
    {.label = "UnderAnotherName",
     .wrapper = "tree/other.exe",
     .started_as = "tree/other.exe",
     .args = {},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/other.exe"},
    {.label = "EndingCaseCounts",
     .wrapper = "tree/DEMO_ROSTER.EXE",
     .started_as = "tree/DEMO_ROSTER.EXE",
     .args = {},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/DEMO_ROSTER.EXE.exe"},
    {.label = "OneEndingComesOff",
     .wrapper = "tree/demo_roster.exe.exe",
     .started_as = "tree/demo_roster.exe.exe",
     .args = {},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/demo_roster.exe.exe"},
    {.label = "WithoutEnding",
     .wrapper = "tree/demo_roster",
     .started_as = "tree/demo_roster",
     .args = {},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/demo_roster.exe"},
    // On the host a backslash is part of a file name, so this file sits beside the tree; the
    // wrapper takes it for a separator and turns it into "/".
    {.label = "BackslashBeforeItsName",
     .wrapper = "tree\\demo_roster.exe",
     .started_as = "tree\\demo_roster.exe",
     .args = {"y"},
     .exit_code = nullptr,
     .status = 0,
     .slot_zero = "tree/.libs/demo_roster.exe"},
    {.label = "ProgramStatusPassesThrough",
     .wrapper = "tree/demo_roster.exe",
     .started_as = "tree/demo_roster.exe",
     .args = {},
     .exit_code = "3",
     .status = 3,
     .slot_zero = "tree/.libs/demo_roster.exe"},
    {.label = "LargestStatus",
     .wrapper = "tree/demo_roster.exe",
     .started_as = "tree/demo_roster.exe",
     .args = {},
     .exit_code = "255",
     .status = 255,
     .slot_zero = "tree/.libs/demo_roster.exe"},
};

void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.label; }

std::string started_as_path(const LaunchTree& tree, const std::string& started_as) {
  return started_as.find_first_of("/\\") == started_as.npos ? started_as : tree.below(started_as);
}

// The last component of a path, after its last "/" or "\\": the name in every message.
std::string last_component(const std::string& path) {
  return path.substr(path.find_last_of("/\\") + 1);
}

class LaunchDeathTest : public testing::TestWithParam<LaunchCase> {};

// Traced and untraced, the program gets the same; the trace ends with what was started.
TEST_P(LaunchDeathTest, StartsTheProgramInLibsBesideTheWrapper) {
  const LaunchCase& c = GetParam();
  LaunchTree tree(c.wrapper);
  std::string started_as = started_as_path(tree, c.started_as);
  std::string program_name = last_component(c.wrapper);
  for (bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "untraced");
    Lines args = c.args;
    if (traced)
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(args.size() / 2), "--qn-debug");
    std::string trace_file = test_scratch_name("trace");
    EXPECT_EXIT(
        run_traced_child(trace_file, [&] { run_as_wrapper(tree, started_as, args, c.exit_code); }),
        testing::ExitedWithCode(c.status), "");
    Lines messages = messages_under(program_name, take_child_trace(trace_file));

    Lines received{tree.below(c.slot_zero)};
    received.insert(received.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(decoded_report(tree.report_file()), expected_report(tree, received));
    fs::remove(tree.report_file());

    Lines launch_lines{
        message_line(Message::qn_argv_zero, {tree.below("tree/.libs/demo_roster.exe")})};
    for (size_t i = 0; i < received.size(); ++i) {
      launch_lines.push_back(message_line(Message::newargz, {std::to_string(i), received[i]}));
    }
    launch_lines.push_back(program_end_line(static_cast<unsigned>(c.status)));
    if (!traced) {
      EXPECT_EQ(messages, Lines{});
      continue;
    }
    ASSERT_GE(messages.size(), launch_lines.size());
    EXPECT_EQ(
        Lines(messages.end() - static_cast<std::ptrdiff_t>(launch_lines.size()), messages.end()),
        launch_lines);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchDeathTest, testing::ValuesIn(launch_cases),
                         [](const testing::TestParamInfo<LaunchCase>& info) {
                           return std::string(info.param.label);
                         });

// Every step of a traced run, in order, for a wrapper found through the second PATH entry.
TEST(LaunchTraceDeathTest, TracesEveryStepInOrder) {
  LaunchTree tree("tree/demo_roster.exe");
  std::string trace_file = test_scratch_name("trace");
  EXPECT_EXIT(
      run_traced_child(trace_file,
                       [&] {
                         run_as_wrapper(tree, "demo_roster.exe", {"--qn-debug", "x", "y"}, nullptr);
                       }),
      testing::ExitedWithCode(0), "");
  std::string found = tree.below("tree/demo_roster.exe");
  std::string program = tree.below("tree/.libs/demo_roster.exe");
  std::string exe_path = "/qn/exe/one;/qn/exe/two;/qn/caller/bin;" + tree.below("tree");
  EXPECT_EQ(messages_under("demo_roster.exe", take_child_trace(trace_file)),
            (Lines{
                message_line(Message::banner, {"quarnel wrapper (test build) 0.0"}),
                message_line(Message::argv_zero, {"demo_roster.exe"}),
                message_line(Message::program_name, {"demo_roster.exe"}),
                message_line(Message::find_executable, {"demo_roster.exe"}),
                message_line(Message::check_executable, {"/qn/caller/bin/demo_roster.exe"}),
                message_line(Message::check_executable, {found}),
                message_line(Message::found_before_links, {found}),
                message_line(Message::found_after_links, {found}),
                message_line(Message::target_name, {"demo_roster.exe"}),
                message_line(Message::setting, {"BIN_SH", "xpg4"}),
                message_line(Message::setting, {"DUALCASE", "1"}),
                message_line(Message::exe_path, {"PATH", "/qn/exe/one;/qn/exe/two;"}),
                message_line(Message::setting, {"PATH", exe_path}),
                message_line(Message::lib_path, {"PATH", "/qn/lib;"}),
                message_line(Message::setting, {"PATH", "/qn/lib;" + exe_path}),
                // The test build's lists name directories that no tree holds.
                message_line(Message::missing_directory, {"/qn/lib"}),
                message_line(Message::missing_directory, {"/qn/exe/one"}),
                message_line(Message::missing_directory, {"/qn/exe/two"}),
                message_line(Message::qn_argv_zero, {program}),
                message_line(Message::newargz, {"0", program}),
                message_line(Message::newargz, {"1", "x"}),
                message_line(Message::newargz, {"2", "y"}),
                program_end_line(0),
            }));
  EXPECT_EQ(decoded_report(tree.report_file()), expected_report(tree, {program, "x", "y"}));
}

// A dump whose reader has gone away says so. The host ends a writer to such a pipe with SIGPIPE
// unless it ignores the signal, as the child here does.
TEST(LaunchDumpDeathTest, ADumpIntoAClosedPipeSaysItsReaderWentAway) {
  LaunchTree tree("tree/demo_roster.exe");
  std::string trace_file = test_scratch_name("trace");
  EXPECT_EXIT(run_traced_child(trace_file,
                               [&] {
                                 signal(SIGPIPE, SIG_IGN);
                                 int ends[2];
                                 if (pipe(ends) != 0 || dup2(ends[1], 1) < 0) exit(98);
                                 close(ends[0]);
                                 run_as_wrapper(tree, tree.below("tree/demo_roster.exe"),
                                                {"--qn-dump-script"}, nullptr);
                               }),
              testing::ExitedWithCode(1), "");
  EXPECT_EQ(messages_under("demo_roster.exe", take_child_trace(trace_file)),
            Lines{"FATAL: cannot write the script: the reader of standard output went away."});
}

// The stand-in joins the strings with blanks and reads the line back as the program's start-up
// would, unquoted as they are here, and as the tests' reference reader does (command_lines.h). A
// line of one-byte arguments holds the most arguments a line of its length can.
TEST(SpawnContainedAndWait, TheProgramGetsWhatItsStartUpReadsFromTheJoinedLine) {
  const struct {
    Lines argv;
    Lines received;
  } cases[] = {
      {{"r"}, {"r"}},
      {{"r", "a", "b"}, {"r", "a", "b"}},
      {{"r", "a", "b", "c"}, {"r", "a", "b", "c"}},
      {{"r", "\"a b\"", "\"\"", "x\"\""}, {"r", "a b", "", "x"}},
      {{"r", "a\\\\\\\"b", "c\\\\d", "e\\\\\"f g\""}, {"r", "a\\\"b", "c\\\\d", "e\\f g"}},
      {{"r", "  a\t", "", "b"}, {"r", "a", "b"}},
      // The two forms that both readers take apart from msvcrt, which reads a"b c from the first
      // line, and from the second the program name r\q x alone.
      {{"r", "\"a\"\"b c\""}, {"r", "ab c"}},
      {{"r\\\"q", "x"}, {"r\"q", "x"}},
      // Wide text, as a Windows wrapper hands on the arguments its narrow reading lost: lone
      // surrogates, three bytes each. The host holds bytes, so they arrive as they are.
      {{"r", "\xed\xa0\x80", "a\xed\xbf\xbf\"b c\""},
       {"r", "\xed\xa0\x80",
        "a\xed\xbf\xbf"
        "b c"}},
  };
  std::string report_file = fs::absolute(test_scratch_name("report")).string();
  ScopedVariable report("REPORT_FILE", report_file.c_str());
  for (const auto& c : cases) {
    std::vector<const char*> argv;
    for (const std::string& text : c.argv) argv.push_back(text.c_str());
    argv.push_back(nullptr);
    EXPECT_EQ(split_command_line(join_with_blanks(argv.data())), c.received);
    Lines expected{"argc " + std::to_string(c.received.size())};
    for (size_t i = 0; i < c.received.size(); ++i) {
      expected.push_back("argv " + std::to_string(i) + " " + c.received[i]);
    }
    for (platform::TextForm form : {platform::TextForm::ansi, platform::TextForm::wide}) {
      platform::ProgramRun run =
          platform::spawn_contained_and_wait(QN_REPORT_PROGRAM, argv.data(), form);
      EXPECT_TRUE(run.started);
      EXPECT_EQ(run.exit_code, 0u);
      Lines received = decoded_report(report_file);
      received.resize(std::min(received.size(), expected.size()));
      EXPECT_EQ(received, expected);
      fs::remove(report_file);
    }
  }
}

// A run that ends before the program starts, or because it cannot.
struct FailureCase {
  const char* label;
  const char* wrapper;
  const char* started_as;
  Lines args;
  int status;
  // Every message when untraced, else the last ones; "@" stands for the root and "%" for the
  // current directory.
  Lines messages;
};

const FailureCase failure_cases[] = {
    // Only a file named exactly as given counts, so the search finds nothing, and the wrapper
    // runs from where the system says: here a directory with no .libs.
    {.label = "NotFoundRunsFromWhereTheSystemSays",
     .wrapper = "nolibs/demo_roster.exe",
     .started_as = "demo_roster",
     .args = {"--qn-debug"},
     .status = 127,
     .messages = {message_line(Message::qn_argv_zero, {"@/nolibs/.libs/demo_roster.exe"}),
                  message_line(Message::newargz, {"0", "@/nolibs/.libs/demo_roster.exe"}),
                  message_line(Message::launch_failed,
                               {"@/nolibs/.libs/demo_roster.exe", "No such file or directory"})}},
    {.label = "NotFoundIsSilentUntraced",
     .wrapper = "nolibs/demo_roster.exe",
     .started_as = "nolibs/missing.exe",
     .args = {},
     .status = 127,
     .messages = {}},
    {.label = "NoLibsBesideIt",
     .wrapper = "nolibs/demo_roster.exe",
     .started_as = "nolibs/demo_roster.exe",
     .args = {"--qn-debug", "x"},
     .status = 127,
     .messages = {message_line(Message::newargz, {"1", "x"}),
                  message_line(Message::launch_failed,
                               {"@/nolibs/.libs/demo_roster.exe", "No such file or directory"})}},
    {.label = "NoLibsUntracedIsSilent",
     .wrapper = "nolibs/demo_roster.exe",
     .started_as = "nolibs/demo_roster.exe",
     .args = {"x"},
     .status = 127,
     .messages = {}},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

std::string with_places(const LaunchTree& tree, const std::string& text) {
  std::string filled;
  for (char c : text) {
    if (c == '@') {
      filled += tree.root();
    } else if (c == '%') {
      filled += current_directory();
    } else {
      filled += c;
    }
  }
  return filled;
}

class LaunchFailureDeathTest : public testing::TestWithParam<FailureCase> {};

TEST_P(LaunchFailureDeathTest, EndsWithoutTheProgram) {
  const FailureCase& c = GetParam();
  LaunchTree tree(c.wrapper);
  std::string started_as = started_as_path(tree, c.started_as);
  std::string trace_file = test_scratch_name("trace");
  EXPECT_EXIT(
      run_traced_child(trace_file, [&] { run_as_wrapper(tree, started_as, c.args, nullptr); }),
      testing::ExitedWithCode(c.status), "");
  Lines messages = messages_under(last_component(started_as), take_child_trace(trace_file));
  Lines expected;
  for (const std::string& message : c.messages) expected.push_back(with_places(tree, message));
  bool traced = std::find(c.args.begin(), c.args.end(), "--qn-debug") != c.args.end();
  if (traced && messages.size() > expected.size()) {
    messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(expected.size()));
  }
  EXPECT_EQ(messages, expected);
  EXPECT_FALSE(fs::exists(tree.report_file())) << "the program ran";
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchFailureDeathTest, testing::ValuesIn(failure_cases),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
