/*
 * Runs parse_command_line over tables of argument lists and checks what it fills into a Request or
 * the Problem it gives back. The first two tests take well-formed lines, first for plain values
 * and defaults, then for the two forms of each path; the other two take help and version, and
 * usage errors. Each case parses into a new Request, so nothing carries over from one to the next.
 * The host is the same throughout, so a path's other form changes only with the case's own
 * --path-map and --drive.
 */
#include "make_wrapper/command_line/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// A host with neither MSYS2, Cygwin nor a Wine prefix: "Z:" for "/".
const HostFacts no_wine_prefix = {};

// The three options that a request to make a wrapper cannot do without: the last test leaves each
// out in turn and expects an error.
const Args required = {"--program-name", "demo",     "--lib-dir",
                       "/b/.libs",       "--output", "/b/demo.exe"};

// The additions go last, so a case can end in an option with no value after it, or give --lib-dir
// a second time.
Args with_required(const Args& more) {
  Args args = required;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The program name, library directory and output are compared with fixed values in the loop, so a
// case added here must keep those of the required options.
TEST(CommandLine, TakesEachValueInEitherFormAndFillsTheDefaults) {
  struct Case {
    const char* what;
    Args args;
    std::string target_program;
    std::vector<std::string> exe_dirs;
    std::string arch;
    // A case that leaves out this member or the next expects the option not to have been given.
    std::optional<Subsystem> subsystem = std::nullopt;  // as given
    bool compile = false;
  };
  // The target defaults to the program name with ".exe", and the executable search list to the
  // library directory. Giving --exe-dir replaces that default rather than adding to it: the third
  // case expects "/a=b" and "/c", without "/b/.libs". Only the first equals sign parts name from
  // value, so "--exe-dir=/a=b" keeps the second one in its directory.
  const Case cases[] = {
      {.what = "the required options alone",
       .args = required,
       .target_program = "demo.exe",
       .exe_dirs = {"/b/.libs"},
       .arch = "i686"},
      {.what = "values after an equals sign",
       .args = {"--program-name=demo", "--lib-dir=/b/.libs", "--output=/b/demo.exe",
                "--arch=x86_64"},
       .target_program = "demo.exe",
       .exe_dirs = {"/b/.libs"},
       .arch = "x86_64"},
      {.what = "an equals sign inside a value",
       .args = with_required({"--exe-dir=/a=b", "--exe-dir", "/c"}),
       .target_program = "demo.exe",
       .exe_dirs = {"/a=b", "/c"},
       .arch = "i686"},
      {.what = "the target given",
       .args = with_required({"--target-program", "other.exe"}),
       .target_program = "other.exe",
       .exe_dirs = {"/b/.libs"},
       .arch = "i686"},
      {.what = "a subsystem given",
       .args = with_required({"--subsystem=windows"}),
       .target_program = "demo.exe",
       .exe_dirs = {"/b/.libs"},
       .arch = "i686",
       .subsystem = Subsystem::windows},
      {.what = "the compiled route asked for",
       .args = with_required({"--compile"}),
       .target_program = "demo.exe",
       .exe_dirs = {"/b/.libs"},
       .arch = "i686",
       .subsystem = std::nullopt,
       .compile = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Request request;
    // Comparing the message with an empty string, rather than testing the Problem, makes a failure
    // print what the parser objected to.
    EXPECT_EQ(parse_command_line(c.args, no_wine_prefix, &request).message, "");
    EXPECT_EQ(request.action, Action::make);
    EXPECT_EQ(request.settings.program_name, "demo");
    EXPECT_EQ(request.settings.lib_dir.posix, "/b/.libs");
    EXPECT_EQ(request.settings.lib_dir.windows, "Z:\\b\\.libs");
    EXPECT_EQ(request.output, "/b/demo.exe");
    EXPECT_EQ(request.settings.target_program, c.target_program);
    // The POSIX forms gathered in one list let a single comparison cover their number, order and
    // text; the next test checks the Windows forms.
    std::vector<std::string> exe_dirs;
    for (const PathForms& dir : request.settings.exe_dirs) exe_dirs.push_back(dir.posix);
    EXPECT_EQ(exe_dirs, c.exe_dirs);
    EXPECT_EQ(request.arch, c.arch);
    EXPECT_EQ(request.subsystem, c.subsystem);
    EXPECT_EQ(request.compile, c.compile);
  }
}

// Each directory, and the output, in the form given and the other that the mapping chosen gives.
TEST(CommandLine, TakesEachPathInEitherFormAndGivesItBoth) {
  // The initialisers go by position, and in each PathForms the POSIX form comes before the Windows
  // one.
  struct Case {
    const char* what;
    Args args;
    PathForms lib_dir;
    std::vector<PathForms> exe_dirs;
    std::string output;
  };
  // In the third case "/src/b/.libs" lies under both mapped directories and the longer one wins,
  // giving "E:\b\.libs"; "/src/c" lies only under "/src" and becomes "D:\c"; "/opt" lies under
  // neither, so the drive that stands for "/" gives "Y:\opt". The second case expects "d:/w/bin"
  // to come back as "D:\w\bin", with the drive letter in upper case and backslashes throughout.
  // The last gives no --exe-dir, so its list holds the library directory in both forms.
  const Case cases[] = {
      {"Wine's default drive",
       {"--program-name=x", "--lib-dir=/b/.libs", "--exe-dir=/usr/bin", "--output=/b/x.exe"},
       {"/b/.libs", "Z:\\b\\.libs"},
       {{"/usr/bin", "Z:\\usr\\bin"}},
       "/b/x.exe"},
      {"--drive for /, and a Windows form in lower case with / kept as given, normalised",
       {"--program-name=x", "--drive=d:", "--lib-dir=/b/.libs", "--exe-dir=d:/w/bin",
        "--output=D:\\b\\x.exe"},
       {"/b/.libs", "D:\\b\\.libs"},
       {{"/w/bin", "D:\\w\\bin"}},
       "/b/x.exe"},
      {"the longest pair of --path-map and --drive",
       {"--program-name=x", "--drive=Y:", "--path-map=/src/b=E:\\b", "--path-map=/src=D:\\",
        "--lib-dir=/src/b/.libs", "--exe-dir=/src/c", "--exe-dir=/opt", "--output=/src/b/x.exe"},
       {"/src/b/.libs", "E:\\b\\.libs"},
       {{"/src/c", "D:\\c"}, {"/opt", "Y:\\opt"}},
       "/src/b/x.exe"},
      {"a UNC share",
       {"--program-name=x", "--path-map=/net/b=\\\\server\\share\\b",
        "--lib-dir=\\\\server\\share\\b\\.libs", "--output=/net/b/x.exe"},
       {"/net/b/.libs", "\\\\server\\share\\b\\.libs"},
       {{"/net/b/.libs", "\\\\server\\share\\b\\.libs"}},
       "/net/b/x.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Request request;
    // A line that does not parse leaves nothing worth comparing, so the test ends here.
    ASSERT_EQ(parse_command_line(c.args, no_wine_prefix, &request).message, "");
    EXPECT_EQ(request.settings.lib_dir.posix, c.lib_dir.posix);
    EXPECT_EQ(request.settings.lib_dir.windows, c.lib_dir.windows);
    // The loop below indexes both lists by the expected size, so a shorter result must stop the
    // test before it is read past its end.
    ASSERT_EQ(request.settings.exe_dirs.size(), c.exe_dirs.size());
    for (size_t i = 0; i < c.exe_dirs.size(); ++i) {
      EXPECT_EQ(request.settings.exe_dirs[i].posix, c.exe_dirs[i].posix) << i;
      EXPECT_EQ(request.settings.exe_dirs[i].windows, c.exe_dirs[i].windows) << i;
    }
    EXPECT_EQ(request.output, c.output);
  }
}

// Neither action asks for the required options. In the last case --help also wins over the unknown
// option after it, and over the missing --lib-dir and --output.
TEST(CommandLine, HelpAndVersionNeedNothingElse) {
  struct Case {
    Args args;
    Action action;
  };
  const Case cases[] = {
      {{"--help"}, Action::help},
      {{"--version"}, Action::version},
      {{"--program-name", "x", "--help", "--no-such-option"}, Action::help},
  };
  for (const Case& c : cases) {
    Request request;
    // The first argument labels the case, so each case needs at least one.
    EXPECT_EQ(parse_command_line(c.args, no_wine_prefix, &request).message, "") << c.args[0];
    EXPECT_EQ(request.action, c.action) << c.args[0];
  }
}

TEST(CommandLine, NamesWhatIsWrong) {
  struct Case {
    const char* what;
    Args args;
    // Part of the message, enough to name the argument and the fault; the text around it may
    // change without breaking the test.
    const char* mentions;
  };
  // Cases built on the required options add one fault at the end; those that need an option absent
  // or different spell out the whole line. A --path-map takes the place of the host's default
  // mapping: with only "/src" mapped, "/b/.libs" has no Windows form, though "Z:" would have given
  // it one. Bytes are counted from 1 in the UTF-8 messages: in "/b/" followed by 0xC3, the stray
  // byte is the fourth.
  const Case cases[] = {
      {"no program name", {"--lib-dir", "/b", "--output", "x"}, "--program-name is required"},
      {"no library directory", {"--program-name", "x", "--output", "x"}, "--lib-dir is required"},
      {"no output", {"--program-name", "x", "--lib-dir", "/b"}, "--output is required"},
      {"an unknown option", with_required({"--frobnicate=3"}), "unknown option '--frobnicate=3'"},
      {"a mistyped option", with_required({"--libdir=/b"}),
       "unknown option '--libdir=/b': did you mean --lib-dir?"},
      // Only the project's test build reads its own switches.
      {"a switch of the test build", with_required({"--internal-script-only"}),
       "unknown option '--internal-script-only'"},
      {"a bare argument", with_required({"stray"}), "unexpected argument 'stray'"},
      {"a missing value", with_required({"--exe-dir"}), "--exe-dir needs a value"},
      {"a value for --help", {"--help=yes"}, "--help takes no value"},
      {"a value for --compile", with_required({"--compile=yes"}), "--compile takes no value"},
      {"a second library directory", with_required({"--lib-dir", "/c/.libs"}),
       "give further directories of the executable search list with --exe-dir"},
      {"a name with .exe",
       {"--program-name", "demo.exe", "--lib-dir", "/b", "--output", "x"},
       "give 'demo'"},
      {"a relative library directory",
       {"--program-name", "x", "--lib-dir=b", "--output", "x"},
       "--lib-dir must be an absolute path, in POSIX or Windows form: 'b'"},
      {"a drive-relative library directory",
       {"--program-name", "x", "--lib-dir=C:b", "--output", "x"},
       "--lib-dir must be an absolute path, in POSIX or Windows form: 'C:b'"},
      {"a bad drive", with_required({"--drive", "ZZ"}),
       "--drive must be a drive letter and ':': 'ZZ'"},
      {"a bad path map", with_required({"--path-map", "/b=b"}),
       "--path-map must be an absolute POSIX path, '=' and an absolute Windows path: '/b=b'"},
      {"a directory no pair reaches", with_required({"--path-map", "/src=D:\\src"}),
       "--lib-dir has no Windows form: no path mapping gives a Windows form to '/b/.libs' (by the "
       "mapping of --path-map and --drive; --path-map POSIX=WINDOWS gives one)"},
      {"a Windows directory no pair reaches",
       {"--program-name", "x", "--path-map", "/src=D:\\src", "--lib-dir", "D:\\src\\.libs",
        "--exe-dir", "E:\\x", "--output", "x"},
       "--exe-dir has no POSIX form: no path mapping gives a POSIX form to 'E:\\x'"},
      {"a Windows directory in invalid UTF-8", with_required({"--exe-dir", "C:\\\xff"}),
       "--exe-dir is not valid UTF-8: a byte that never stands in UTF-8"},
      {"an output in invalid UTF-8",
       {"--program-name", "x", "--lib-dir", "/b", "--output", "/b/\xc3"},
       "--output is not valid UTF-8: a sequence cut short: 0xC3 at byte 4"},
      {"an unknown subsystem", with_required({"--subsystem", "gui"}),
       "--subsystem must be console or windows: 'gui'"},
  };
  for (const Case& c : cases) {
    Request request;
    Problem problem = parse_command_line(c.args, no_wine_prefix, &request);
    // The exact status matters, not just that there is one: report adds its pointer to --help for
    // this status alone.
    EXPECT_EQ(problem.status, usage_status) << c.what;
    EXPECT_NE(problem.message.find(c.mentions), std::string::npos) << c.what;
  }
}

}  // namespace
