/*
 * Tests which settings can make a wrapper and what the user is told about those that cannot. Both
 * tests start from demo_settings(), change fields and pass the result to settings_problem, where
 * an empty message means acceptance. The second test is a table: each row spoils its own copy of
 * the demo in one way and names a piece of the message expected. Since settings_problem returns
 * the first problem it meets, the rows also depend on the order of its checks.
 */
#include "make_wrapper/settings/wrapper_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "make_wrapper/testing/test_settings.h"

namespace {

// Names and directories follow different rules: a name may hold ASCII letters, digits, a few signs
// and any character beyond ASCII, but no blank, while a directory is refused only for control
// characters, list separators and, in its POSIX form, backslashes or a relative path.
TEST(Settings, AcceptsNamesAndDirectoriesInUtf8) {
  WrapperSettings s = demo_settings();
  s.program_name = "\xd0\xb4\xd0\xb5\xd0\xbc\xd0\xbe";                 // Cyrillic
  // The dot ends the hex escape before it; a hex digit in its place would be read as part of the
  // escape. The ending is in lower case because the target must end in exactly ".exe".
  s.target_program = "\xe6\x97\xa5\xe6\x9c\xac.exe";                   // CJK
  s.lib_dir = on_z("/b/\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5/.libs");  // both, and a blank
  s.exe_dirs = {s.lib_dir, on_z("/\xf0\x9f\x98\x80")};                 // beyond the BMP
  // A deplib may be relative, unlike the search directories: it only has to be valid UTF-8, not
  // empty and free of control characters.
  s.deplibs = {"../\xd0\xb1\xd0\xb8\xd0\xb1/lib.la"};
  EXPECT_EQ(settings_problem(s).message, "");
}

TEST(Settings, AcceptsTheDemoAndNamesEachBadInput) {
  // The unspoiled demo has to pass first, or a row below could fail for a reason that is not its
  // own.
  EXPECT_EQ(settings_problem(demo_settings()).message, "");
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing; each
    // changes the settings through the reference.
    void (*spoil)(WrapperSettings&);
    // Any part of the message will do, so some rows give only its beginning or its end.
    const char* mentions;
  };
  // UTF-8 is checked for all the named settings before any other rule, so the bytes c0 af in a
  // name are reported as an overlong form and not as a bad file name. A target has to pass the
  // .exe rule before the device rule: com3.exe gets as far as the latter, while demo.EXE stops at
  // the former, which cuts off the last four characters and proposes demo.exe.
  const Case cases[] = {
      {"empty name", [](WrapperSettings& s) { s.program_name = ""; },
       "--program-name must be a non-empty file name"},
      {"name with /", [](WrapperSettings& s) { s.program_name = "a/b"; },
       "(no directory separators): 'a/b'"},
      {"name with \\", [](WrapperSettings& s) { s.program_name = "a\\b"; },
       "(no directory separators): 'a\\b'"},
      {"target with quote", [](WrapperSettings& s) { s.target_program = "x'.exe"; },
       "--target-program must be a non-empty file name of letters, digits and . _ + - (no "
       "directory separators): 'x'.exe'"},
      {"relative lib dir", [](WrapperSettings& s) { s.lib_dir = on_z("corvane/.libs"); },
       "--lib-dir must be an absolute POSIX path: 'corvane/.libs'"},
      {"lib dir with ;", [](WrapperSettings& s) { s.lib_dir = on_z("/a;b"); },
       "--lib-dir must not hold ':' or ';', which separate search-list entries: '/a;b'"},
      {"exe dir with :", [](WrapperSettings& s) { s.exe_dirs.push_back(on_z("/a:b")); },
       "--exe-dir must not hold ':' or ';', which separate search-list entries: '/a:b'"},
      {"exe dir with tab", [](WrapperSettings& s) { s.exe_dirs.push_back(on_z("/a\tb")); },
       "--exe-dir holds a control character"},
      // The Windows form is the mapping's, which may give what the POSIX form lacks.
      {"lib dir with ; in its Windows form",
       [](WrapperSettings& s) { s.lib_dir.windows = "C:\\a;b\\.libs"; },
       "--lib-dir's Windows form must not hold ';', which separates search-list entries: "
       "'C:\\a;b\\.libs'"},
      {"exe dir with a tab in its Windows form",
       [](WrapperSettings& s) {
         // The POSIX form /a is valid, so the check of that form, which comes first, passes and
         // the tab is found in the Windows form alone.
         s.exe_dirs.push_back({"/a", "C:\\a\tb"});
       },
       "--exe-dir's Windows form holds a control character"},
      {"exe dir's Windows form in invalid UTF-8",
       [](WrapperSettings& s) {
         // The string is C:, one backslash and the byte ff. named_settings lists the Windows form
         // under a name of its own, which is why the message can tell it from the POSIX form.
         s.exe_dirs.push_back({"/a", "C:\\\xff"});
       },
       "--exe-dir's Windows form is not valid UTF-8: a byte that never stands in UTF-8"},
      {"relative sed", [](WrapperSettings& s) { s.sed = "sed"; },
       "--sed must be an absolute path of letters, digits and . _ + - /: 'sed'"},
      {"sed with blank", [](WrapperSettings& s) { s.sed = "/usr/bin/s ed"; },
       "--sed must be an absolute path of letters, digits and . _ + - /: '/usr/bin/s ed'"},
      {"lib dir with \\", [](WrapperSettings& s) { s.lib_dir = on_z("/a\\b/.libs"); },
       "--lib-dir must not hold a backslash, which the wrapper would take for a directory "
       "separator and the script would not: '/a\\b/.libs'"},
      {"exe dir with \\", [](WrapperSettings& s) { s.exe_dirs.push_back(on_z("/a\\b")); },
       "--exe-dir must not hold a backslash"},
      {"name with .exe", [](WrapperSettings& s) { s.program_name = "demo.exe"; },
       "--program-name is the name without .exe: give 'demo' rather than 'demo.exe'"},
      {"name with .EXE", [](WrapperSettings& s) { s.program_name = "demo.EXE"; },
       "--program-name is the name without .exe: give 'demo' rather than 'demo.EXE'"},
      {"bad version", [](WrapperSettings& s) { s.quarnel_version = "2 4"; },
       "--quarnel-version must be letters, digits and . _ + -: '2 4'"},
      {"name in invalid UTF-8", [](WrapperSettings& s) { s.program_name = "demo\xc0\xaf"; },
       "--program-name is not valid UTF-8: an overlong form"},
      {"target in invalid UTF-8", [](WrapperSettings& s) { s.target_program = "\x80.exe"; },
       "--target-program is not valid UTF-8: a stray continuation byte"},
      {"lib dir in invalid UTF-8", [](WrapperSettings& s) { s.lib_dir = on_z("/b/\xed\xa0\x80"); },
       "--lib-dir is not valid UTF-8: a surrogate"},
      {"exe dir in invalid UTF-8",
       [](WrapperSettings& s) { s.exe_dirs.push_back(on_z("/\xe6\x97")); },
       "--exe-dir is not valid UTF-8: a sequence cut short"},
      {"deplib in invalid UTF-8",
       [](WrapperSettings& s) { s.deplibs.push_back("\xf4\x90\x80\x80"); },
       "--deplib is not valid UTF-8: a code point beyond U+10FFFF"},
      {"deplib with a line feed", [](WrapperSettings& s) { s.deplibs.push_back("a\nb"); },
       "--deplib must be a non-empty path without control characters"},
      {"target without .exe", [](WrapperSettings& s) { s.target_program = "demo"; },
       "--target-program must end in .exe, which the wrapper gives the file it starts: give "
       "'demo.exe' for 'demo'"},
      {"target with .EXE", [](WrapperSettings& s) { s.target_program = "demo.EXE"; },
       "give 'demo.exe' for 'demo.EXE'"},
      {"name of a device", [](WrapperSettings& s) { s.program_name = "aux"; },
       "--program-name is a name no Windows file may have"},
      {"target of a device", [](WrapperSettings& s) { s.target_program = "com3.exe"; },
       "--target-program is a name no Windows file may have"},
      {"version in invalid UTF-8", [](WrapperSettings& s) { s.quarnel_version = "2.\xff"; },
       "--quarnel-version is not valid UTF-8"},
      {"name with a character beyond ASCII and a blank",
       [](WrapperSettings& s) { s.program_name = "\xc3\xa9 x"; }, "--program-name must be"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row: with a shared one, the first bad setting would stay and hide
    // those of later rows.
    WrapperSettings s = demo_settings();
    c.spoil(s);
    Problem problem = settings_problem(s);
    // The status is checked apart from the text, so a problem with the right words but another
    // status still fails.
    EXPECT_EQ(problem.status, usage_status) << c.what;
    // The whole message is printed on failure, which shows when another check answered first.
    EXPECT_NE(problem.message.find(c.mentions), std::string::npos)
        << c.what << ": " << problem.message;
  }
}

}  // namespace
