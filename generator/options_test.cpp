/*
 * Runs parse_command_line on argument lists and checks either the Request it fills or the message
 * it returns. Each test is a table of cases, and each case starts from a fresh Request, so nothing
 * stored by one can hide a fault in the next. Most tables build on the required options, adding
 * what the case is about.
 */
#include "generator/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The smallest command line that parses. The expected "demo", "/b/.libs" and "/b/demo.exe" below
// repeat these values.
const Args required = {"--program-name", "demo",     "--lib-dir",
                       "/b/.libs",       "--output", "/b/demo.exe"};

// The additions go at the end, so an option given here is met after the required ones; the case of
// a second --lib-dir depends on that.
Args with_required(const Args& more) {
  Args args = required;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(CommandLine, TakesEachValueInEitherFormAndFillsTheDefaults) {
  struct Case {
    const char* what;
    Args args;
    std::string target_program;
    std::vector<std::string> exe_dirs;
    std::string arch;
    // The default lets cases leave this member out, and matches the Request's own value when
    // --subsystem is absent.
    std::string subsystem = "";  // as given; empty when it is not
  };
  const Case cases[] = {
      {"the required options alone", required, "demo.exe", {"/b/.libs"}, "i686"},
      {"values after an equals sign",
       {"--program-name=demo", "--lib-dir=/b/.libs", "--output=/b/demo.exe", "--arch=x86_64"},
       "demo.exe",
       {"/b/.libs"},
       "x86_64"},
      {"an equals sign inside a value",
       with_required({"--exe-dir=/a=b", "--exe-dir", "/c"}),
       "demo.exe",
       {"/a=b", "/c"},
       "i686"},
      {"the target given",
       with_required({"--target-program", "other.exe"}),
       "other.exe",
       {"/b/.libs"},
       "i686"},
      {"a subsystem given",
       with_required({"--subsystem=windows"}),
       "demo.exe",
       {"/b/.libs"},
       "i686",
       "windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Request request;
    EXPECT_EQ(parse_command_line(c.args, &request), "");
    EXPECT_EQ(request.action, Action::make);
    EXPECT_EQ(request.settings.program_name, "demo");
    EXPECT_EQ(request.settings.lib_dir, "/b/.libs");
    EXPECT_EQ(request.output, "/b/demo.exe");
    EXPECT_EQ(request.settings.target_program, c.target_program);
    EXPECT_EQ(request.settings.exe_dirs, c.exe_dirs);
    EXPECT_EQ(request.arch, c.arch);
    EXPECT_EQ(request.subsystem, c.subsystem);
  }
}

TEST(CommandLine, HelpAndVersionNeedNothingElse) {
  struct Case {
    Args args;
    Action action;
  };
  // The last case shows that parsing stops at --help: the unknown option after it goes unnoticed,
  // and so do the missing --lib-dir and --output.
  const Case cases[] = {
      {{"--help"}, Action::help},
      {{"--version"}, Action::version},
      {{"--program-name", "x", "--help", "--no-such-option"}, Action::help},
  };
  for (const Case& c : cases) {
    Request request;
    EXPECT_EQ(parse_command_line(c.args, &request), "") << c.args[0];
    EXPECT_EQ(request.action, c.action) << c.args[0];
  }
}

TEST(CommandLine, NamesWhatIsWrong) {
  struct Case {
    const char* what;
    Args args;
    const char* mentions;
  };
  // The first three cases pass the walk over the arguments and fail at the checks after it. In the
  // invalid UTF-8 case three ASCII bytes stand before 0xC3, and the message says byte 4, so it
  // counts from one.
  const Case cases[] = {
      {"no program name", {"--lib-dir", "/b", "--output", "x"}, "--program-name is required"},
      {"no library directory", {"--program-name", "x", "--output", "x"}, "--lib-dir is required"},
      {"no output", {"--program-name", "x", "--lib-dir", "/b"}, "--output is required"},
      {"an unknown option", with_required({"--frobnicate=3"}), "unknown option '--frobnicate=3'"},
      // Only the project's test build reads its own switches.
      {"a switch of the test build", with_required({"--internal-script-only"}),
       "unknown option '--internal-script-only'"},
      {"a bare argument", with_required({"stray"}), "unexpected argument 'stray'"},
      {"a missing value", with_required({"--exe-dir"}), "--exe-dir needs a value"},
      {"a value for --help", {"--help=yes"}, "--help takes no value"},
      {"a second library directory", with_required({"--lib-dir", "/c/.libs"}),
       "give further directories of the executable search list with --exe-dir"},
      {"a name with .exe",
       {"--program-name", "demo.exe", "--lib-dir", "/b", "--output", "x"},
       "give 'demo'"},
      {"a relative library directory",
       {"--program-name", "x", "--lib-dir=b", "--output", "x"},
       "--lib-dir must be an absolute POSIX path: 'b'"},
      {"an output in invalid UTF-8",
       {"--program-name", "x", "--lib-dir", "/b", "--output", "/b/\xc3"},
       "--output is not valid UTF-8: a sequence cut short: 0xC3 at byte 4"},
      {"an unknown subsystem", with_required({"--subsystem", "gui"}),
       "--subsystem must be console or windows: 'gui'"},
  };
  for (const Case& c : cases) {
    Request request;
    // Looks for a part of the message, not the whole. A command line wrongly accepted fails too,
    // since an empty result contains none of these texts.
    EXPECT_NE(parse_command_line(c.args, &request).find(c.mentions), std::string::npos) << c.what;
  }
}

}  // namespace
