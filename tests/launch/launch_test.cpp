// The wrapper's launch end to end, under Wine: each case starts a real wrapper (made by
// make-wrapper) with a chosen argv[0], PATH and current directory, and reads back what the
// report fixture behind it received.
//
// The build lays out, under QN_LAUNCH_DIR:
//   tree/demo_roster.exe               the wrapper
//   tree/.libs/demo_roster.exe         the report fixture, as the real program
//   tree/other.exe, tree/demo_roster.exe.exe   copies of the wrapper beside the same .libs
//   tree with blanks/...               the same, made for a directory whose path holds blanks
//   nolibs/demo_roster.exe             a copy of the wrapper with no .libs beside it
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/report_reader.h"
#include "tests/support/start_program.h"
#include "tests/support/test_files.h"

namespace {

const std::string launch_dir = wine_path(QN_LAUNCH_DIR);
const std::string tree = launch_dir + "\\tree";
const std::string blanks = launch_dir + "\\tree with blanks";
const std::string scratch = launch_dir + "\\scratch";
const std::string wrapper = tree + "\\demo_roster.exe";
const std::string program = tree + "\\.libs\\demo_roster.exe";

// _spawnv gives -1 for a start that failed. In a 32-bit wrapper a program's exit code with all
// bits set is that same -1, so the wrapper takes it for a failed start and ends with 127; a
// 64-bit result holds every 32-bit code apart from -1, and that code passes through.
constexpr bool spawn_result_is_32_bits = sizeof(intptr_t) == 4;
constexpr uint32_t all_bits_set_becomes = spawn_result_is_32_bits ? 127 : 0xFFFFFFFFu;

std::string slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The directories every test wrapper puts in front of PATH, as the program sees them: the
// library list (tree's .libs), then the executable list (the same, /usr/local/lib and
// /usr/local/bin).
std::string path_prefix(const std::string& build_dir) {
  std::string libs = build_dir + "\\.libs";
  return libs + ";" + libs + ";Z:\\usr\\local\\lib;Z:\\usr\\local\\bin";
}

struct Outcome {
  uint32_t exit_code = 0xdeadbeef;
  Report report;
  std::string out;
  std::string err;
};

// Starts the request with the report going to a file of its own and the program's standard
// output and error caught in files.
Outcome run(StartRequest request) {
  CreateDirectoryA(scratch.c_str(), nullptr);
  const std::string report_file = scratch + "\\report.txt";
  DeleteFileA(report_file.c_str());
  request.set_env.emplace_back("REPORT_FILE", report_file);
  request.stdout_file = scratch + "\\stdout.txt";
  request.stderr_file = scratch + "\\stderr.txt";
  StartResult started = start_program(request);
  Outcome outcome;
  if (!started.started) {
    ADD_FAILURE() << started.error;
    return outcome;
  }
  outcome.exit_code = started.exit_code;
  outcome.report = read_report(report_file);
  EXPECT_EQ(outcome.report.problem, "");
  outcome.out = read_file(request.stdout_file);
  outcome.err = read_file(request.stderr_file);
  return outcome;
}

StartRequest start(const std::string& file, const std::string& argv0,
                   std::vector<std::string> args = {}) {
  StartRequest request;
  request.program = file;
  request.argv0 = argv0;
  request.args = std::move(args);
  return request;
}

// The messages of the wrapper's lines on standard error, each without its
// "NAME:./.libs/qn-demo_roster.cpp:LINE: " prefix. A line without that prefix is kept whole
// behind "unprefixed: ", so that a comparison shows it.
std::vector<std::string> messages(const std::string& err, const std::string& name) {
  std::regex prefix("^" + std::regex_replace(name, std::regex(R"([.\\])"), R"(\$&)") +
                    R"(:\./\.libs/qn-demo_roster\.cpp:[0-9]+: )");
  std::vector<std::string> result;
  for (const std::string& line : lines_of(err)) {
    std::smatch match;
    if (std::regex_search(line, match, prefix)) {
      result.push_back(match.suffix());
    } else {
      result.push_back("unprefixed: " + line);
    }
  }
  return result;
}

std::string lower_backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path;
}

// Every form in which a caller can name the wrapper, with the name the program must receive as
// its own and the file that must have been started.
TEST(WrapperLocation, EveryFormOfArgvZeroFindsTheProgramBesideTheWrapper) {
  const std::string posix_launch_dir = QN_LAUNCH_DIR;
  const std::string tree_slot = slashes(tree) + "/.libs/";
  const std::string via_launch_dir = slashes(launch_dir) + "/tree/.libs/demo_roster.exe";
  struct Case {
    const char* form;
    std::string file;
    std::string argv0;
    std::string cwd;
    PathSetting path_setting;
    std::string path;
    std::string slot0;
    std::string started;
  };
  const Case cases[] = {
      {"absolute with a drive", wrapper, wrapper, scratch, PathSetting::inherit, "",
       tree_slot + "demo_roster.exe", program},
      {"absolute with a drive and /", wrapper, slashes(wrapper), scratch, PathSetting::inherit, "",
       tree_slot + "demo_roster.exe", program},
      {"drive-relative", wrapper, "Z:demo_roster.exe", tree, PathSetting::unset, "",
       "Z:.libs/demo_roster.exe", program},
      {"leading /", wrapper, posix_launch_dir + "/tree/demo_roster.exe", scratch,
       PathSetting::inherit, "", posix_launch_dir + "/tree/.libs/demo_roster.exe", program},
      {"leading \\", wrapper, launch_dir.substr(2) + "\\tree\\demo_roster.exe", scratch,
       PathSetting::inherit, "", slashes(launch_dir.substr(2)) + "/tree/.libs/demo_roster.exe",
       program},
      {"relative with /", wrapper, "tree/demo_roster.exe", launch_dir, PathSetting::inherit, "",
       via_launch_dir, program},
      {"relative with \\ only, through PATH", wrapper, "tree\\demo_roster.exe", scratch,
       PathSetting::set, "Z:\\nowhere;" + launch_dir, via_launch_dir, program},
      {"relative with \\ only, through the current directory", wrapper, "tree\\demo_roster.exe",
       launch_dir, PathSetting::unset, "", via_launch_dir, program},
      {"bare name through PATH", wrapper, "demo_roster.exe", scratch, PathSetting::set,
       "Z:\\nowhere;" + tree, tree_slot + "demo_roster.exe", program},
      {"bare name through the current directory", wrapper, "demo_roster.exe", tree,
       PathSetting::set, "Z:\\nowhere", tree_slot + "demo_roster.exe", program},
      {"upper case: the .exe test counts letter case", wrapper, tree + "\\DEMO_ROSTER.EXE", scratch,
       PathSetting::inherit, "", tree_slot + "DEMO_ROSTER.EXE.exe", program},
      {"two endings: one comes off, one goes on", tree + "\\demo_roster.exe.exe",
       tree + "\\demo_roster.exe.exe", scratch, PathSetting::inherit, "",
       tree_slot + "demo_roster.exe.exe", program},
      {"a copy under another name", tree + "\\other.exe", tree + "\\other.exe", scratch,
       PathSetting::inherit, "", tree_slot + "other.exe", program},
      {"a build directory with blanks", blanks + "\\demo_roster.exe", blanks + "\\demo_roster.exe",
       scratch, PathSetting::inherit, "", slashes(blanks) + "/.libs/demo_roster.exe",
       blanks + "\\.libs\\demo_roster.exe"},
      {"bare name through a PATH entry with blanks", blanks + "\\demo_roster.exe",
       "demo_roster.exe", scratch, PathSetting::set, blanks,
       slashes(blanks) + "/.libs/demo_roster.exe", blanks + "\\.libs\\demo_roster.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + ": argv[0] " + c.argv0);
    StartRequest request = start(c.file, c.argv0, {"x"});
    request.cwd = c.cwd;
    request.path_setting = c.path_setting;
    request.path = c.path;
    Outcome outcome = run(request);
    EXPECT_EQ(outcome.exit_code, 0u);
    EXPECT_EQ(outcome.err, "");
    ASSERT_TRUE(outcome.report.written);
    EXPECT_EQ(outcome.report.argv, (std::vector<std::string>{c.slot0, "x"}));
    EXPECT_EQ(lower_backslashed(outcome.report.module), lower_backslashed(c.started));
  }
}

TEST(WrapperLocation, BareNameWithoutExeIsNotFound) {
  StartRequest request = start(wrapper, "demo_roster", {"x"});
  request.cwd = tree;
  request.path_setting = PathSetting::set;
  request.path = tree;
  Outcome outcome = run(request);
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(messages(outcome.err, "demo_roster"),
            std::vector<std::string>{"FATAL: couldn't find demo_roster."});
  EXPECT_FALSE(outcome.report.written);
}

TEST(ProgramArguments, ArriveUnchangedAndInOrder) {
  const std::vector<std::vector<std::string>> vectors = {
      {},
      {"", " ", "a b", "tab\there", "say\"hi", "\"", "a\\b", "dir\\", "a b\\", "x\\\\\"y z",
       "\\\\server\\share\\", "--QN-DEBUG", "-qn-debug", "x --qn-y", "*.exe", "%PATH%", "\x7f\xe9"},
  };
  for (const auto& args : vectors) {
    SCOPED_TRACE(testing::PrintToString(args));
    StartRequest request = start(wrapper, wrapper, args);
    request.cwd = tree;  // where "*.exe" would match, were it expanded
    Outcome outcome = run(request);
    EXPECT_EQ(outcome.exit_code, 0u);
    ASSERT_FALSE(outcome.report.argv.empty());
    EXPECT_EQ(std::vector<std::string>(outcome.report.argv.begin() + 1, outcome.report.argv.end()),
              args);
  }
}

TEST(ProgramEnvironment, LibraryDirectoriesStandBeforeTheCallersPath) {
  struct Case {
    const char* what;
    PathSetting path_setting;
    std::string path;
    std::string expected;
  };
  const std::string prefix = path_prefix(tree);
  const Case cases[] = {
      {"a value", PathSetting::set, "C:\\x;C:\\y", prefix + ";C:\\x;C:\\y"},
      {"trailing separators", PathSetting::set, "C:\\x;;", prefix + ";C:\\x"},
      {"only a separator", PathSetting::set, ";", prefix},
      {"empty", PathSetting::empty, "", prefix},
      {"unset", PathSetting::unset, "", prefix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("caller's PATH: ") + c.what);
    StartRequest request = start(wrapper, wrapper);
    request.path_setting = c.path_setting;
    request.path = c.path;
    // The caller's own values give way to the wrapper's.
    request.set_env = {{"BIN_SH", "sh"}, {"DUALCASE", "0"}};
    Outcome outcome = run(request);
    EXPECT_EQ(outcome.exit_code, 0u);
    EXPECT_EQ(outcome.report.env["PATH"], c.expected);
    EXPECT_EQ(outcome.report.env["BIN_SH"], "xpg4");
    EXPECT_EQ(outcome.report.env["DUALCASE"], "1");
  }
}

TEST(ExitStatus, TheProgramsCodePassesThroughWhole) {
  struct Case {
    const char* program_ends_with;
    uint32_t expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"3", 3},
      {"255", 255},
      {"256", 256},
      {"65535", 65535},
      {"0x12345678", 0x12345678},
      {"0x80000000", 0x80000000u},
      {"-1", all_bits_set_becomes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("the program ends with ") + c.program_ends_with);
    StartRequest request = start(wrapper, wrapper);
    request.set_env = {{"REPORT_EXIT", c.program_ends_with}};
    Outcome outcome = run(request);
    EXPECT_TRUE(outcome.report.written);
    EXPECT_EQ(outcome.exit_code, c.expected);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(ExitStatus, AllBitsSetIsTracedAsAFailedLaunch) {
  StartRequest request = start(wrapper, wrapper, {"--qn-debug"});
  request.set_env = {{"REPORT_EXIT", "-1"}};
  Outcome outcome = run(request);
  EXPECT_TRUE(outcome.report.written);
  EXPECT_EQ(outcome.exit_code, all_bits_set_becomes);
  std::vector<std::string> trace = messages(outcome.err, "demo_roster.exe");
  ASSERT_FALSE(trace.empty());
  const std::string failed = "(main) failed to launch target \"" + slashes(program) + "\": ";
  EXPECT_EQ(trace.back().rfind(failed, 0) == 0, spawn_result_is_32_bits) << trace.back();
}

TEST(ExitStatus, NoLibsDirectoryGives127) {
  const std::string orphan = launch_dir + "\\nolibs\\demo_roster.exe";
  Outcome silent = run(start(orphan, orphan, {"x"}));
  EXPECT_EQ(silent.exit_code, 127u);
  EXPECT_EQ(silent.err, "");
  EXPECT_FALSE(silent.report.written);

  Outcome traced = run(start(orphan, orphan, {"--qn-debug", "x"}));
  EXPECT_EQ(traced.exit_code, 127u);
  std::vector<std::string> trace = messages(traced.err, "demo_roster.exe");
  ASSERT_FALSE(trace.empty());
  const std::string failed = "(main) failed to launch target \"" + slashes(launch_dir) +
                             "/nolibs/.libs/demo_roster.exe\": ";
  EXPECT_EQ(trace.back().rfind(failed, 0), 0u) << trace.back();
  EXPECT_GT(trace.back().size(), failed.size()) << "the line names no error";
}

TEST(Trace, ATracedRunWritesEveryStepInOrder) {
  StartRequest request = start(wrapper, wrapper, {"x", "--qn-debug", "y"});
  request.path_setting = PathSetting::set;
  request.path = "C:\\x;";
  Outcome outcome = run(request);
  EXPECT_EQ(outcome.exit_code, 0u);
  const std::string libs = tree + "\\.libs;";
  const std::string exe_list = libs + "Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;";
  const std::string started = slashes(program);
  const std::vector<std::string> expected = {
      "quarnel wrapper (Pellux quarnel) 2.4.2",
      "(main) argv[0]: " + wrapper,
      "(main) program_name: demo_roster.exe",
      "(find_executable): " + wrapper,
      "(check_executable): " + wrapper,
      "(main) found exe (before symlink chase) at: " + wrapper,
      "(main) found exe (after symlink chase) at: " + wrapper,
      "(main) quarnel target name: demo_roster.exe",
      "(qn_setenv) setting 'BIN_SH' to 'xpg4'",
      "(qn_setenv) setting 'DUALCASE' to '1'",
      "(qn_update_exe_path) modifying 'PATH' by prepending '" + exe_list + "'",
      "(qn_setenv) setting 'PATH' to '" + exe_list + "C:\\x'",
      "(qn_update_lib_path) modifying 'PATH' by prepending '" + libs + "'",
      "(qn_setenv) setting 'PATH' to '" + libs + exe_list + "C:\\x'",
      "(main) qn_argv_zero: " + started,
      "(main) newargz[0]: " + started,
      "(main) newargz[1]: x",
      "(main) newargz[2]: y",
  };
  EXPECT_EQ(messages(outcome.err, "demo_roster.exe"), expected);
  EXPECT_EQ(outcome.report.argv, (std::vector<std::string>{started, "x", "y"}));
}

TEST(StandardStreams, PassThroughToTheProgram) {
  // Binary content, a carriage return and a Ctrl-Z, which a text-mode copy would change or stop
  // at.
  const std::string input = std::string("first\nsecond\r\nthird\x1a", 20) + " and after";
  const std::string stdin_file = scratch + "\\stdin.txt";
  CreateDirectoryA(scratch.c_str(), nullptr);
  write_file(stdin_file, input);
  StartRequest request = start(wrapper, wrapper);
  request.stdin_file = stdin_file;
  request.set_env = {{"REPORT_ECHO_STDIN", "1"}, {"REPORT_STDERR", "complaint"}};
  Outcome outcome = run(request);
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, input);
  EXPECT_EQ(outcome.err, "complaint");
}

}  // namespace
