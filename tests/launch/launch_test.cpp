// The wrapper's launch end to end, under Wine: each case starts a real wrapper (made by
// make-wrapper) with a chosen argv[0], PATH and current directory, and reads back what the
// report fixture behind it received.
//
// The build lays out, under QN_LAUNCH_DIR:
//   tree/demo_roster.exe               the wrapper
//   tree/.libs/demo_roster.exe         the report fixture, as the real program
//   tree/other.exe, tree/demo_roster.exe.exe   copies of the wrapper beside the same .libs
//   tree with blanks/...               the same, made for a directory whose path holds blanks
//                                      by the compiled route (make-wrapper --compile)
//   nolibs/demo_roster.exe             a copy of the wrapper with no .libs beside it
//   linked/...                         tree as "cp -al" copies it: every file a hard link
//   symlinked/demo_roster.exe          a symbolic link to tree's wrapper, beside a .libs of its own
//   installed/demo_roster.exe          another program of the wrapper's name
//   no_dll/demo_roster.exe             a wrapper for the demo's program, in no_dll/.libs, whose
//                                      DLL is in none of the wrapper's directories
//   moved/demo_roster.exe              a wrapper whose lists name moved-away/.libs, which is not
//                                      there, and whose program is not there either
// and under QN_DEMO_DIR the demo's build tree, whose program needs the DLL in corvane/.libs.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/message_lines.h"
#include "tests/support/start_program.h"
#include "tests/support/start_retry_windows.h"
#include "tests/support/test_files.h"
#include "tests/support/wrapper_runs.h"

namespace {

const std::string launch_dir = wine_path(QN_LAUNCH_DIR);
const std::string tree = launch_dir + "\\tree";
const std::string blanks = launch_dir + "\\tree with blanks";
const std::string scratch = launch_dir + "\\scratch";
const std::string wrapper = tree + "\\demo_roster.exe";
const std::string program = tree + "\\.libs\\demo_roster.exe";
const std::string installed = launch_dir + "\\installed";
const std::string linked = launch_dir + "\\linked";

// The directories every test wrapper puts in front of PATH, as the program sees them: the
// library list (tree's .libs), then the executable list (the same, /usr/local/lib and
// /usr/local/bin).
std::string path_prefix(const std::string& build_dir) {
  std::string libs = build_dir + "\\.libs";
  return libs + ";" + libs + ";Z:\\usr\\local\\lib;Z:\\usr\\local\\bin";
}

using Outcome = WrapperOutcome;

Outcome run(StartRequest request) { return run_with_report(std::move(request), scratch); }

StartRequest start(const std::string& file, const std::string& argv0,
                   std::vector<std::string> args = {}) {
  StartRequest request;
  request.program = file;
  request.argv0 = argv0;
  request.args = std::move(args);
  return request;
}

std::vector<std::string> messages(const std::string& err, const std::string& name) {
  return wrapper_messages(err, name, "demo_roster");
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
  const std::string symlinked = launch_dir + "\\symlinked";
  const std::string linked_wrapper = linked + "\\demo_roster.exe";
  const std::string linked_slot = slashes(linked) + "/.libs/demo_roster.exe";
  const std::string linked_program = linked + "\\.libs\\demo_roster.exe";
  const std::string symlinked_wrapper = symlinked + "\\demo_roster.exe";
  const std::string symlinked_slot = slashes(symlinked) + "/.libs/demo_roster.exe";
  const std::string symlinked_program = symlinked + "\\.libs\\demo_roster.exe";
  const std::string nowhere = "Z:\\nowhere";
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
      {.form = "absolute with a drive",
       .file = wrapper,
       .argv0 = wrapper,
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "absolute with a drive and /",
       .file = wrapper,
       .argv0 = slashes(wrapper),
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "drive-relative",
       .file = wrapper,
       .argv0 = "Z:demo_roster.exe",
       .cwd = tree,
       .path_setting = PathSetting::unset,
       .path = "",
       .slot0 = "Z:.libs/demo_roster.exe",
       .started = program},
      {.form = "leading /",
       .file = wrapper,
       .argv0 = posix_launch_dir + "/tree/demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = posix_launch_dir + "/tree/.libs/demo_roster.exe",
       .started = program},
      {.form = "leading \\",
       .file = wrapper,
       .argv0 = launch_dir.substr(2) + "\\tree\\demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = slashes(launch_dir.substr(2)) + "/tree/.libs/demo_roster.exe",
       .started = program},
      {.form = "relative with /",
       .file = wrapper,
       .argv0 = "tree/demo_roster.exe",
       .cwd = launch_dir,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = via_launch_dir,
       .started = program},
      {.form = "relative with \\ only, through PATH",
       .file = wrapper,
       .argv0 = "tree\\demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = "Z:\\nowhere;" + launch_dir,
       .slot0 = via_launch_dir,
       .started = program},
      {.form = "relative with \\ only, through the current directory",
       .file = wrapper,
       .argv0 = "tree\\demo_roster.exe",
       .cwd = launch_dir,
       .path_setting = PathSetting::unset,
       .path = "",
       .slot0 = via_launch_dir,
       .started = program},
      {.form = "bare name through PATH",
       .file = wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = "Z:\\nowhere;" + tree,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "bare name through the current directory",
       .file = wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = tree,
       .path_setting = PathSetting::set,
       .path = "Z:\\nowhere",
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "upper case: the .exe test counts letter case",
       .file = wrapper,
       .argv0 = tree + "\\DEMO_ROSTER.EXE",
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = tree_slot + "DEMO_ROSTER.EXE.exe",
       .started = program},
      {.form = "upper case through PATH: the same file in the same directory",
       .file = wrapper,
       .argv0 = "DEMO_ROSTER.EXE",
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = tree,
       .slot0 = tree_slot + "DEMO_ROSTER.EXE.exe",
       .started = program},
      {.form = "two endings: one comes off, one goes on",
       .file = tree + "\\demo_roster.exe.exe",
       .argv0 = tree + "\\demo_roster.exe.exe",
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = tree_slot + "demo_roster.exe.exe",
       .started = program},
      {.form = "a copy under another name",
       .file = tree + "\\other.exe",
       .argv0 = tree + "\\other.exe",
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = tree_slot + "other.exe",
       .started = program},
      {.form = "a build directory with blanks",
       .file = blanks + "\\demo_roster.exe",
       .argv0 = blanks + "\\demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::inherit,
       .path = "",
       .slot0 = slashes(blanks) + "/.libs/demo_roster.exe",
       .started = blanks + "\\.libs\\demo_roster.exe"},
      {.form = "bare name through a PATH entry with blanks",
       .file = blanks + "\\demo_roster.exe",
       .argv0 = "demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = blanks,
       .slot0 = slashes(blanks) + "/.libs/demo_roster.exe",
       .started = blanks + "\\.libs\\demo_roster.exe"},
      // The search finds nothing or another file; the system's answer stands in.
      {.form = "bare name without .exe, as cmd and batch files start it",
       .file = wrapper,
       .argv0 = "demo_roster",
       .cwd = tree,
       .path_setting = PathSetting::set,
       .path = tree,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "a trailing dot",
       .file = wrapper,
       .argv0 = "demo_roster.exe.",
       .cwd = tree,
       .path_setting = PathSetting::set,
       .path = tree,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "an installed copy on PATH, started from the build directory",
       .file = wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = tree,
       .path_setting = PathSetting::set,
       .path = installed,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "another build tree's wrapper on PATH",
       .file = wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = tree,
       .path_setting = PathSetting::set,
       .path = blanks,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      // A link of the wrapper elsewhere is the same file in another directory, beside another
      // tree's .libs, and a caller may name one in argv[0] while starting another: the program
      // started is the one beside the directory the system started the wrapper from, whether or
      // not the other tree is on PATH.
      {.form = "a hard-linked tree, the other on PATH",
       .file = linked_wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = linked,
       .path_setting = PathSetting::set,
       .path = tree,
       .slot0 = linked_slot,
       .started = linked_program},
      {.form = "a hard-linked tree, the other not on PATH",
       .file = linked_wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = linked,
       .path_setting = PathSetting::set,
       .path = nowhere,
       .slot0 = linked_slot,
       .started = linked_program},
      {.form = "a symbolic link, the other on PATH",
       .file = symlinked_wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = symlinked,
       .path_setting = PathSetting::set,
       .path = tree,
       .slot0 = symlinked_slot,
       .started = symlinked_program},
      {.form = "a symbolic link, the other not on PATH",
       .file = symlinked_wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = symlinked,
       .path_setting = PathSetting::set,
       .path = nowhere,
       .slot0 = symlinked_slot,
       .started = symlinked_program},
      {.form = "argv[0] naming a hard link elsewhere, its tree on PATH",
       .file = wrapper,
       .argv0 = linked_wrapper,
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = linked,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "argv[0] naming a hard link elsewhere, its tree not on PATH",
       .file = wrapper,
       .argv0 = linked_wrapper,
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = nowhere,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "a bare argv[0] found as a hard link elsewhere on PATH",
       .file = wrapper,
       .argv0 = "demo_roster.exe",
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = linked,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
      {.form = "argv[0] naming a symbolic link elsewhere",
       .file = wrapper,
       .argv0 = symlinked_wrapper,
       .cwd = scratch,
       .path_setting = PathSetting::set,
       .path = nowhere,
       .slot0 = tree_slot + "demo_roster.exe",
       .started = program},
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
    EXPECT_TRUE(outcome.report.written);
    if (!outcome.report.written) continue;
    EXPECT_EQ(outcome.report.argv, (std::vector<std::string>{c.slot0, "x"}));
    EXPECT_EQ(lower_backslashed(outcome.report.module), lower_backslashed(c.started));
  }
}

// The search's own lines stay; one line more says which file stands in for what it found.
TEST(WrapperLocation, TheTraceSaysWhenTheSystemsAnswerStandsIn) {
  struct Case {
    const char* what;
    std::string argv0;
    std::string path;
    std::vector<std::string> search;
  };
  const Case cases[] = {
      {"nothing found",
       "demo_roster",
       tree,
       {"(find_executable): demo_roster", "(check_executable): " + tree + "/demo_roster",
        "(check_executable): " + tree + "/demo_roster",
        "(locate_running_wrapper) found nothing; the wrapper runs from " + wrapper}},
      {"another file found",
       "demo_roster.exe",
       installed,
       {"(find_executable): demo_roster.exe",
        "(check_executable): " + installed + "/demo_roster.exe",
        "(locate_running_wrapper) " + installed +
            "/demo_roster.exe is another file; the wrapper runs from " + wrapper}},
      {"this file found in another directory",
       "demo_roster.exe",
       linked,
       {"(find_executable): demo_roster.exe", "(check_executable): " + linked + "/demo_roster.exe",
        "(locate_running_wrapper) " + linked +
            "/demo_roster.exe is this file in another directory; the wrapper runs from " +
            wrapper}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRequest request = start(wrapper, c.argv0, {"--qn-debug", "x"});
    request.cwd = tree;
    request.path_setting = PathSetting::set;
    request.path = c.path;
    Outcome outcome = run(request);
    EXPECT_EQ(outcome.exit_code, 0u);
    std::vector<std::string> expected = c.search;
    expected.push_back("(main) found exe (before symlink chase) at: " + wrapper);
    std::vector<std::string> trace = messages(outcome.err, c.argv0);
    ASSERT_GE(trace.size(), 3 + expected.size());
    EXPECT_EQ(std::vector<std::string>(trace.begin() + 3, trace.begin() + 3 + expected.size()),
              expected);
    EXPECT_EQ(outcome.report.argv, (std::vector<std::string>{slashes(program), "x"}));
  }
}

// The caller and the program run with a single-byte code page, the wrapper between them with
// UTF-8: each byte from 0x01 to 0xFF is a character on the way and must arrive as it left.
std::string every_byte() {
  std::string bytes;
  for (int byte = 1; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

TEST(ProgramArguments, ArriveUnchangedAndInOrder) {
  const std::vector<std::vector<std::string>> vectors = {
      {},
      {"", " ", "a b", "tab\there", "say\"hi", "\"", "a\\b", "dir\\", "a b\\", "x\\\\\"y z",
       "\\\\server\\share\\", "--QN-DEBUG", "-qn-debug", "x --qn-y", "*.exe", "%PATH%", "\x7f\xe9"},
      {every_byte(), "a " + every_byte().substr(0x7f) + " b"},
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

// The system takes a command line of at most this many characters, the terminator included; under
// Wine a longer one reaches the program cut, on Windows it is refused. The same limit holds for
// the value of one variable, which Wine's runtime stores as garbage when it is longer.
constexpr size_t system_limit = 32767;

// The program's command line is longer than the caller's: slot 0 by ".libs/", and an argument
// with a control byte by the quotes around it. One that would pass the limit starts nothing.
TEST(ProgramArguments, ALineOverTheSystemsLimitStartsNothing) {
  const std::string slot0 = slashes(program);
  const std::vector<std::string> three_controls(3, "\x01");
  // Letters that bring the program's line to size, after slot 0, the arguments already there
  // (each with its blank) and the letters' own blank, before the terminator.
  auto letters_for = [&](size_t size, size_t before) {
    return std::string(size - slot0.size() - before - 2, 'a');
  };
  auto with = [](std::vector<std::string> args, const std::string& last) {
    args.push_back(last);
    return args;
  };
  struct Case {
    const char* what;
    std::vector<std::string> args;
    size_t size;  // of the program's command line, as the wrapper quotes it
  };
  const Case cases[] = {
      {"at the limit", {letters_for(system_limit, 0)}, system_limit},
      {"one over", {letters_for(system_limit + 1, 0)}, system_limit + 1},
      {"one over, traced",
       with(with(three_controls, "--qn-debug"), letters_for(system_limit + 1, 3 * 4)),
       system_limit + 1},
      {"10,000 arguments of one control byte", std::vector<std::string>(10000, "\x01"),
       slot0.size() + 10000 * 4 + 1},
      {"10,000 arguments of one control byte, traced",
       with(std::vector<std::string>(10000, "\x01"), "--qn-debug"), slot0.size() + 10000 * 4 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(command_line_for(wrapper, c.args).size() + 1, system_limit)
        << "the wrapper's own command line must fit";
    Outcome outcome = run(start(wrapper, wrapper, c.args));
    std::vector<std::string> forwarded{slot0};
    for (const std::string& arg : c.args) {
      if (arg != "--qn-debug") forwarded.push_back(arg);
    }
    bool traced = forwarded.size() < c.args.size() + 1;
    if (c.size <= system_limit) {
      EXPECT_EQ(outcome.exit_code, 0u);
      EXPECT_TRUE(outcome.report.argv == forwarded) << "the program got other arguments";
      continue;
    }
    EXPECT_EQ(outcome.exit_code, 127u);
    EXPECT_FALSE(outcome.report.written);
    if (!traced) {
      EXPECT_EQ(outcome.err, "");
      continue;
    }
    std::vector<std::string> trace = messages(outcome.err, "demo_roster.exe");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "(main) not launching: command line of " + std::to_string(c.size) +
                                " characters, over the limit of " + std::to_string(system_limit));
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

// Each update that would take PATH over the system's limit is refused and traced; the other still
// puts its list in front.
TEST(ProgramEnvironment, EachPathUpdateThatFitsGoesInFront) {
  const std::string libs = tree + "\\.libs;";
  const std::string exe_list = libs + "Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;";
  // A caller's PATH of one entry that brings the value of the lists given, with its terminator,
  // to size.
  auto caller_for = [&](size_t size, size_t lists) {
    return "Z:\\" + std::string(size - lists - 4, 'p');
  };
  const size_t both = libs.size() + exe_list.size();
  struct Case {
    const char* what;
    std::string path;
    bool exe_in_front;
    bool lib_in_front;
  };
  const Case cases[] = {
      {"both at the limit", caller_for(system_limit, both), true, true},
      {"the library list one over", caller_for(system_limit + 1, both), true, false},
      {"the executable list one over, the library list fits",
       caller_for(system_limit + 1, exe_list.size()), false, true},
      {"neither fits", caller_for(system_limit + 1, libs.size()), false, false},
      {"a caller's PATH of 32,760 characters", "Z:\\" + std::string(32760 - 3, 'p'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRequest request = start(wrapper, wrapper, {"--qn-debug"});
    request.path_setting = PathSetting::set;
    request.path = c.path;
    Outcome outcome = run(request);
    EXPECT_EQ(outcome.exit_code, 0u);
    const std::string expected =
        (c.lib_in_front ? libs : "") + (c.exe_in_front ? exe_list : "") + c.path;
    EXPECT_TRUE(outcome.report.env["PATH"] == expected) << "the program got another PATH";
    std::vector<std::string> trace = messages(outcome.err, "demo_roster.exe");
    for (const char* which : {"executable", "library"}) {
      bool in_front = std::string(which) == "library" ? c.lib_in_front : c.exe_in_front;
      const std::string refused = std::string("(update_search_paths) 'PATH' goes on without the ") +
                                  which + " directories in front";
      EXPECT_EQ(std::count(trace.begin(), trace.end(), refused), in_front ? 0 : 1) << which;
    }
  }
}

// The demo's program needs its DLL, which lies in the directory that both lists hold. Where the
// caller's PATH leaves room for one list but not both, the one that fits is enough to run it;
// undoing both ended it with 0xC0000135.
TEST(ProgramEnvironment, TheDemoRunsWhereOnlyOneListFits) {
  const std::string demo = wine_path(QN_DEMO_DIR);
  const std::string demo_wrapper = demo + "\\roster\\demo_roster.exe";
  const std::string libs = demo + "\\corvane\\.libs;";
  const std::string exe_list = libs + "Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;";
  // The caller's PATH lengths, terminator aside, where the library list alone is refused, and then
  // where the executable list alone is.
  const size_t room = system_limit - 1;
  struct Window {
    const char* refused;
    size_t first;
    size_t last;
  };
  const Window windows[] = {
      {"library", room - exe_list.size() - libs.size() + 1, room - exe_list.size()},
      {"executable", room - exe_list.size() + 1, room - libs.size()},
  };
  for (const Window& window : windows) {
    for (size_t length = window.first; length <= window.last;
         length = length == window.last ? length + 1 : std::min(length + 9, window.last)) {
      SCOPED_TRACE(std::string("the ") + window.refused + " list refused, a caller's PATH of " +
                   std::to_string(length) + " characters");
      StartRequest request = start(demo_wrapper, demo_wrapper, {"--qn-debug", "Ada"});
      request.path_setting = PathSetting::set;
      request.path = "Z:\\" + std::string(length - 3, 'p');
      Outcome outcome = run(request);
      EXPECT_EQ(outcome.exit_code, 1u) << "the demo counts its one name";
      std::vector<std::string> trace = messages(outcome.err, "demo_roster.exe");
      const std::string refused = std::string("(update_search_paths) 'PATH' goes on without the ") +
                                  window.refused + " directories in front";
      EXPECT_EQ(std::count(trace.begin(), trace.end(), refused), 1);
    }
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
      // exit(-1), common in C: the value a waiting spawn gives for a failed start.
      {"-1", 0xFFFFFFFFu},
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

TEST(ExitStatus, AllBitsSetIsTracedAsTheProgramsStatus) {
  StartRequest request = start(wrapper, wrapper, {"--qn-debug"});
  request.set_env = {{"REPORT_EXIT", "-1"}};
  Outcome outcome = run(request);
  EXPECT_TRUE(outcome.report.written);
  EXPECT_EQ(outcome.exit_code, 0xFFFFFFFFu);
  std::vector<std::string> trace = messages(outcome.err, "demo_roster.exe");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "(main) target ended with status 4294967295 (0xFFFFFFFF)");
  for (const std::string& line : trace) {
    EXPECT_NE(line.rfind("(main) failed to launch target", 0), 0u) << line;
  }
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

// A traced run ends with the program's status, and says what the loader's failures mean; the demo's
// program without its DLL fails so for real.
TEST(ExitStatus, TheTraceEndsWithTheStatusAndWhatTheLoadersFailuresMean) {
  const std::string no_dll = launch_dir + "\\no_dll\\demo_roster.exe";
  struct Case {
    std::string file;
    const char* program_ends_with;  // null: as it will
    uint32_t status;
    std::string shown;
    bool explained;
  };
  const Case cases[] = {
      {.file = wrapper,
       .program_ends_with = "0",
       .status = 0,
       .shown = "0 (0x00000000)",
       .explained = false},
      {.file = wrapper,
       .program_ends_with = "3",
       .status = 3,
       .shown = "3 (0x00000003)",
       .explained = false},
      {.file = wrapper,
       .program_ends_with = "0xC0000005",
       .status = 0xC0000005,
       .shown = "3221225477 (0xC0000005)",
       .explained = false},
      {.file = wrapper,
       .program_ends_with = "0xC0000135",
       .status = 0xC0000135,
       .shown = "3221225781 (0xC0000135)",
       .explained = true},
      {.file = wrapper,
       .program_ends_with = "0xC0000139",
       .status = 0xC0000139,
       .shown = "3221225785 (0xC0000139)",
       .explained = true},
      {.file = wrapper,
       .program_ends_with = "0xC000007B",
       .status = 0xC000007B,
       .shown = "3221225595 (0xC000007B)",
       .explained = true},
      {.file = no_dll,
       .program_ends_with = nullptr,
       .status = 0xC0000135,
       .shown = "3221225781 (0xC0000135)",
       .explained = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.shown);
    StartRequest request = start(c.file, c.file, {"--qn-debug"});
    if (c.program_ends_with != nullptr) request.set_env = {{"REPORT_EXIT", c.program_ends_with}};
    Outcome outcome = run(request);
    EXPECT_EQ(outcome.exit_code, c.status);
    std::vector<std::string> trace = messages(outcome.err, "demo_roster.exe");
    ASSERT_FALSE(trace.empty());
    const std::string line = "(main) target ended with status " + c.shown;
    if (!c.explained) {
      EXPECT_EQ(trace.back(), line);
      continue;
    }
    EXPECT_EQ(trace.back().rfind(line + ": ", 0), 0u) << trace.back();
    EXPECT_GT(trace.back().size(), line.size() + 2) << "the line says nothing of its meaning";
  }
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
      message_line(Message::banner, {"quarnel wrapper (Pellux quarnel) 2.4.2"}),
      message_line(Message::argv_zero, {wrapper}),
      message_line(Message::program_name, {"demo_roster.exe"}),
      message_line(Message::find_executable, {wrapper}),
      message_line(Message::check_executable, {wrapper}),
      message_line(Message::found_before_links, {wrapper}),
      message_line(Message::found_after_links, {wrapper}),
      message_line(Message::target_name, {"demo_roster.exe"}),
      message_line(Message::setting, {"BIN_SH", "xpg4"}),
      message_line(Message::setting, {"DUALCASE", "1"}),
      message_line(Message::exe_path, {"PATH", exe_list}),
      message_line(Message::setting, {"PATH", exe_list + "C:\\x"}),
      message_line(Message::lib_path, {"PATH", libs}),
      message_line(Message::setting, {"PATH", libs + exe_list + "C:\\x"}),
      message_line(Message::qn_argv_zero, {started}),
      message_line(Message::newargz, {"0", started}),
      message_line(Message::newargz, {"1", "x"}),
      message_line(Message::newargz, {"2", "y"}),
      message_line(Message::target_ended, {"0", "00000000"}),
  };
  EXPECT_EQ(messages(outcome.err, "demo_roster.exe"), expected);
  EXPECT_EQ(outcome.report.argv, (std::vector<std::string>{started, "x", "y"}));
}

// With both output streams in one file, as "2>&1" gives them, every line of the launch is there
// before the program writes anything, and the status line after it: the runtime would otherwise
// hold the whole trace until the wrapper ends.
TEST(Trace, EveryLineReachesTheFileWhenItIsWritten) {
  CreateDirectoryA(scratch.c_str(), nullptr);
  StartRequest request = start(wrapper, wrapper, {"--qn-debug", "x"});
  request.stdout_file = request.stderr_file = scratch + "\\both.txt";
  request.set_env = {{"REPORT_STDERR", "the program's own line\n"}};
  StartResult started = start_program(request);
  ASSERT_TRUE(started.started) << started.error;
  EXPECT_EQ(started.exit_code, 0u);
  std::vector<std::string> lines = messages(read_file(request.stdout_file), "demo_roster.exe");
  auto program_line = [](const std::string& line) { return line.rfind("unprefixed: ", 0) == 0; };
  auto first = std::find_if(lines.begin(), lines.end(), program_line);
  auto last = std::find_if(lines.rbegin(), lines.rend(), program_line).base();
  ASSERT_NE(first, lines.end()) << "the program wrote nothing";
  ASSERT_NE(first, lines.begin());
  EXPECT_EQ(*(first - 1), "(main) newargz[1]: x");
  EXPECT_TRUE(std::all_of(first, last, program_line)) << "a trace line among the program's";
  EXPECT_TRUE(std::find(first, last, "unprefixed: argc 2") != last);
  EXPECT_TRUE(std::find(first, last, "unprefixed: the program's own line") != last);
  EXPECT_EQ(std::vector<std::string>(last, lines.end()),
            std::vector<std::string>{"(main) target ended with status 0 (0x00000000)"});
}

// A traced run names each directory it puts in front of PATH that does not exist, once: the
// library directory stands in both lists.
TEST(Trace, NamesEachMissingDirectoryPutInFront) {
  const std::string moved = launch_dir + "\\moved\\demo_roster.exe";
  Outcome outcome = run(start(moved, moved, {"--qn-debug"}));
  EXPECT_EQ(outcome.exit_code, 127u);
  const std::string missing = "(update_search_paths) a directory put in front does not exist: ";
  std::vector<std::string> named;
  for (const std::string& line : messages(outcome.err, "demo_roster.exe")) {
    if (line.rfind(missing, 0) == 0) named.push_back(line.substr(missing.size()));
  }
  EXPECT_EQ(named, std::vector<std::string>{launch_dir + "\\moved-away\\.libs"});
}

// A dump whose reader has gone away says so, and fails.
TEST(StandardStreams, ADumpIntoAClosedPipeSaysItsReaderWentAway) {
  CreateDirectoryA(scratch.c_str(), nullptr);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
  CloseHandle(reader);
  const std::string err_file = scratch + "\\dump-err.txt";
  HANDLE err = CreateFileA(err_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(err, INVALID_HANDLE_VALUE);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writer;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::string error;
  bool started = create_process_retrying(wrapper, command_line_for(wrapper, {"--qn-dump-script"}),
                                         true, 0, nullptr, nullptr, &startup, &process, &error);
  CloseHandle(writer);
  CloseHandle(err);
  ASSERT_TRUE(started) << error;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(messages(read_file(err_file), "demo_roster.exe"),
            std::vector<std::string>{
                "FATAL: cannot write the script: the reader of standard output went away."});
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
