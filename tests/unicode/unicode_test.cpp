// Characters beyond any ANSI code page through a real wrapper, under Wine. The test runs with the
// UTF-8 code page (the wrapper's own manifest), so that every string it hands to the system, and
// every one it reads back, is UTF-8; the report behind the wrapper runs with it too.
//
// The build lays out, under QN_UNICODE_DIR (a directory named in Cyrillic and CJK, with a blank):
//   demo_roster.exe          the wrapper
//   .libs/demo_roster.exe    the report fixture, reading its arguments and variables as UTF-8
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/manifest_reader.h"
#include "tests/support/start_program.h"
#include "tests/support/wrapper_runs.h"

namespace {

const std::string tree = wine_path(QN_UNICODE_DIR);
const std::string wrapper = tree + "\\demo_roster.exe";
const std::string program = tree + "\\.libs\\demo_roster.exe";
const std::string scratch = wine_path(QN_SCRATCH_DIR);

// What the report behind the wrapper or the program received, when it ran as it should.
Report report_of(StartRequest request) {
  WrapperOutcome outcome = run_with_report(std::move(request), scratch);
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_TRUE(outcome.report.written);
  return outcome.report;
}

StartRequest start(const std::string& file, std::vector<std::string> args = {}) {
  StartRequest request;
  request.program = file;
  request.args = std::move(args);
  return request;
}

// Everything else here rests on it: with another code page the strings would not be UTF-8.
TEST(CodePage, IsUtf8ForTheTest) { ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)); }

TEST(UnicodeArguments, ReachTheProgramAsInADirectStart) {
  const std::vector<std::string> args = {
      "Дмитрий",
      "Ω-日本-é",
      "😀",  // beyond the BMP: a surrogate pair on the way
      "emoji 😀 among blanks",
      "\"Юникод\"",
      "say \"日本\" now",
      "日本\\",                // a backslash before the closing quote of nothing
      "каталог с пробелом\\",  // and before the closing quote of a surrounded one
      "\\\\сервер\\共有\\",
      "x\\\\\"y 😀 z",
      "",
  };
  Report through_wrapper = report_of(start(wrapper, args));
  Report direct = report_of(start(program, args));
  ASSERT_FALSE(through_wrapper.argv.empty());
  ASSERT_FALSE(direct.argv.empty());
  const std::vector<std::string> sent_on(through_wrapper.argv.begin() + 1,
                                         through_wrapper.argv.end());
  EXPECT_EQ(sent_on, args);
  EXPECT_EQ(sent_on, std::vector<std::string>(direct.argv.begin() + 1, direct.argv.end()));
  EXPECT_EQ(through_wrapper.argv[0], slashes(program));
}

// However the caller names the wrapper, the search reads PATH and the current directory in UTF-8,
// and the program sees the tree's own library directory in front of the caller's PATH.
TEST(UnicodeTree, RunsItsProgramWithItsLibraryDirectoryOnPath) {
  const std::string libs = tree + "\\.libs";
  const std::string in_front = libs + ";" + libs + ";Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;";
  const std::string callers_path = "C:\\x;Z:\\opt\\日本 😀";
  struct Case {
    const char* form;
    std::string argv0;
    std::string cwd;
    std::string path;
  };
  const Case cases[] = {
      {"by its full path", wrapper, scratch, callers_path},
      {"by its name through PATH", "demo_roster.exe", scratch, tree + ";" + callers_path},
      {"by its name from its directory", "demo_roster.exe", tree, callers_path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    StartRequest request = start(wrapper, {"x"});
    request.argv0 = c.argv0;
    request.cwd = c.cwd;
    request.path_setting = PathSetting::set;
    request.path = c.path;
    Report report = report_of(request);
    EXPECT_EQ(report.argv, (std::vector<std::string>{slashes(program), "x"}));
    EXPECT_EQ(report.module, program);
    EXPECT_EQ(report.env["PATH"], in_front + c.path);
  }
}

// The system's count of text, in UTF-16 units.
size_t units_of(const std::string& text) {
  return static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0) - 1);
}

// A build directory of more bytes than a first reading of the current directory holds (260) in
// far fewer characters than the system allows (259): copies of the tree's wrapper and program in
// a scratch directory whose names take three bytes a character, made or brought up to date.
std::string long_build_directory() {
  const std::string letters = "長い名前のビルド";
  std::string name;
  for (int i = 0; i < 5; ++i) name += letters;  // 40 characters, 120 bytes
  std::string directory = scratch;
  while (directory.size() <= 300) {
    directory += "\\" + name;
    CreateDirectoryA(directory.c_str(), nullptr);
  }
  CreateDirectoryA((directory + "\\.libs").c_str(), nullptr);
  EXPECT_TRUE(CopyFileA(wrapper.c_str(), (directory + "\\demo_roster.exe").c_str(), FALSE));
  EXPECT_TRUE(CopyFileA(program.c_str(), (directory + "\\.libs\\demo_roster.exe").c_str(), FALSE));
  return directory;
}

// Started from such a directory by its name, the wrapper searches the directory and runs its
// program there: at the last attempt, and at an empty PATH entry.
TEST(UnicodeTree, RunsFromADirectoryOfMoreBytesThanTheFirstReadingHolds) {
  const std::string directory = long_build_directory();
  const std::string copy = directory + "\\demo_roster.exe";
  const std::string copied_program = directory + "\\.libs\\demo_roster.exe";
  ASSERT_GT(directory.size(), 260u);
  ASSERT_LT(units_of(copied_program), 260u) << "the scratch directory is too deep for this test";
  struct Case {
    const char* form;
    std::string argv0;
    std::string path;
    std::vector<std::string> search;
    std::string found;
  };
  const Case cases[] = {
      {"by its name with .exe",
       "demo_roster.exe",
       "Z:\\nowhere",
       {"(find_executable): demo_roster.exe", "(check_executable): Z:\\nowhere/demo_roster.exe",
        "(check_executable): " + directory + "/demo_roster.exe"},
       directory + "/demo_roster.exe"},
      {"by its bare name, as cmd and batch files start it",
       "demo_roster",
       "Z:\\nowhere",
       {"(find_executable): demo_roster", "(check_executable): Z:\\nowhere/demo_roster",
        "(check_executable): " + directory + "/demo_roster",
        "(locate_running_wrapper) found nothing; the wrapper runs from " + copy},
       copy},
      {"by its bare name, with an empty PATH entry",
       "demo_roster",
       ";Z:\\nowhere",
       {"(find_executable): demo_roster", "(check_executable): " + directory + "/demo_roster",
        "(check_executable): Z:\\nowhere/demo_roster",
        "(check_executable): " + directory + "/demo_roster",
        "(locate_running_wrapper) found nothing; the wrapper runs from " + copy},
       copy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    StartRequest request = start(copy, {"--qn-debug", "x"});
    request.argv0 = c.argv0;
    request.cwd = directory;
    request.path_setting = PathSetting::set;
    request.path = c.path;
    WrapperOutcome outcome = run_with_report(request, scratch);
    EXPECT_EQ(outcome.exit_code, 0u);
    std::vector<std::string> expected = c.search;
    expected.push_back("(main) found exe (before symlink chase) at: " + c.found);
    std::vector<std::string> trace = wrapper_messages(outcome.err, c.argv0, "demo_roster");
    ASSERT_GE(trace.size(), 3 + expected.size()) << outcome.err;
    EXPECT_EQ(std::vector<std::string>(trace.begin() + 3, trace.begin() + 3 + expected.size()),
              expected);
    EXPECT_EQ(outcome.report.argv,
              (std::vector<std::string>{slashes(directory) + "/.libs/demo_roster.exe", "x"}));
    EXPECT_EQ(outcome.report.module, copied_program);
    EXPECT_EQ(outcome.report.cwd, directory);
  }
}

// Where in text, the manifest's one text, element begins and ends; npos for both when it is
// missing.
std::pair<size_t, size_t> element(const std::string& text, const std::string& name) {
  size_t open = text.find("<" + name);
  size_t close = text.find("</" + name + ">");
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return {std::string::npos, std::string::npos};
  }
  return {open, close};
}

// The manifest as the system reads it: resource 1 of type 24 of the wrapper's file.
std::string manifest_of(const std::string& file) {
  std::string manifest, problem;
  EXPECT_TRUE(read_manifest(file, &manifest, &problem)) << problem;
  return manifest;
}

TEST(Manifest, DeclaresWhatTheWrapperAsksOfWindowsWhereWindowsReadsIt) {
  const std::string manifest = manifest_of(wrapper);
  struct Declaration {
    const char* what;
    const char* inside;
    std::string text;
  };
  const Declaration declarations[] = {
      {"the UTF-8 code page", "windowsSettings",
       "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
       "</activeCodePage>"},
      {"long paths", "windowsSettings",
       "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
       "</longPathAware>"},
      {"the caller's rights", "trustInfo", "<requestedExecutionLevel level=\"asInvoker\"/>"},
      {"Windows 7", "compatibility",
       "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"},
      {"Windows 8", "compatibility",
       "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>"},
      {"Windows 8.1", "compatibility",
       "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>"},
      {"Windows 10 and 11", "compatibility",
       "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"},
  };
  // The declaration first, then the document.
  EXPECT_EQ(manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" "
                           "manifestVersion=\"1.0\">",
                           0),
            0u)
      << manifest;
  for (const Declaration& d : declarations) {
    SCOPED_TRACE(d.what);
    auto [open, close] = element(manifest, d.inside);
    ASSERT_NE(open, std::string::npos) << "no " << d.inside << " in " << manifest;
    size_t at = manifest.find(d.text, open);
    EXPECT_TRUE(at != std::string::npos && at < close) << manifest;
  }
}

}  // namespace
