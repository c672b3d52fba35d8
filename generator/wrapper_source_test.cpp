/*
 * Checks, through GoogleTest, how a wrapper's settings become text: search lists in Windows and
 * POSIX form, the filled-in script, the script's piece lengths, C++ literals and the wrapper's own
 * part of the source. The tests work on values in memory, with no compiler or shell run, and
 * compare the results with exact texts or look for a telling part of them. Most start from one
 * valid set of settings, take their own copy and change what the case needs, so no test depends on
 * another or on their order. Text beyond ASCII is spelled as UTF-8 byte escapes, which makes the
 * expected bytes independent of this source's own encoding.
 */
#include "generator/wrapper_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fields left out keep the defaults of WrapperSettings: drive "Z:", version "2.4.2" and sed
// "/usr/bin/sed". Expected texts below contain these, so a changed default shows up as a failure
// here.
WrapperSettings demo_settings() {
  WrapperSettings s;
  s.program_name = "demo_roster";
  s.target_program = "demo_roster.exe";
  s.lib_dir = "/b/corvane/.libs";
  s.exe_dirs = {"/b/corvane/.libs", "/usr/local/lib", "/usr/local/bin"};
  s.deplibs = {"../corvane/libcorvane.la"};
  return s;
}

TEST(SearchLists, BothFormsNameTheSameDirectoriesInOrder) {
  WrapperSettings s = demo_settings();
  EXPECT_EQ(windows_search_list(s.exe_dirs, "Z:"),
            "Z:\\b\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;");
  EXPECT_EQ(posix_search_list(s.exe_dirs), "/b/corvane/.libs:/usr/local/lib:/usr/local/bin:");
  // The drive goes in exactly as given, lower case included, and a blank in a directory is neither
  // quoted nor escaped.
  EXPECT_EQ(windows_search_list({"/with blank/x"}, "c:"), "c:\\with blank\\x;");
  // The separator belongs to each directory, so an empty list gives no lone ";", and a list can be
  // put straight in front of an existing value.
  EXPECT_EQ(windows_search_list({}, "Z:"), "");
  // A directory beyond ASCII keeps its UTF-8 bytes in both forms.
  const std::string unicode = "/\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80";
  EXPECT_EQ(windows_search_list({unicode}, "Z:"),
            "Z:\\\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5\xe6\x9c\xac\\\xf0\x9f\x98\x80;");
  EXPECT_EQ(posix_search_list({unicode}), unicode + ":");
}

// Blanks are accepted in directories, and a deplib may be relative, whereas lib_dir has to be
// absolute.
TEST(Settings, AcceptsNamesAndDirectoriesInUtf8) {
  WrapperSettings s = demo_settings();
  s.program_name = "\xd0\xb4\xd0\xb5\xd0\xbc\xd0\xbe";           // Cyrillic
  s.target_program = "\xe6\x97\xa5\xe6\x9c\xac.exe";             // CJK
  s.lib_dir = "/b/\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5/.libs";  // both, and a blank
  s.exe_dirs = {s.lib_dir, "/\xf0\x9f\x98\x80"};                 // beyond the BMP
  s.deplibs = {"../\xd0\xb1\xd0\xb8\xd0\xb1/lib.la"};
  EXPECT_EQ(settings_problem(s), "");
}

TEST(Settings, AcceptsTheDemoAndNamesEachBadInput) {
  EXPECT_EQ(settings_problem(demo_settings()), "");
  struct Case {
    const char* what;
    // A plain function pointer suffices because the lambdas in the table capture nothing; each one
    // gets the settings to change by reference.
    void (*spoil)(WrapperSettings&);
    const char* mentions;
  };
  // The invalid UTF-8 cases each break a different rule: C0 AF is an overlong "/", ED A0 80 would
  // be the surrogate U+D800, E6 97 lacks its third byte, and F4 90 80 80 would be U+110000. In the
  // last case the name is valid UTF-8 but holds a blank, so the message has to be the one about
  // the name's form, "must be", rather than the one about encoding.
  const Case cases[] = {
      {"empty name", [](WrapperSettings& s) { s.program_name = ""; }, "--program-name"},
      {"name with /", [](WrapperSettings& s) { s.program_name = "a/b"; }, "--program-name"},
      {"name with \\", [](WrapperSettings& s) { s.program_name = "a\\b"; }, "--program-name"},
      {"target with quote", [](WrapperSettings& s) { s.target_program = "x'.exe"; },
       "--target-program"},
      {"relative lib dir", [](WrapperSettings& s) { s.lib_dir = "corvane/.libs"; }, "absolute"},
      {"lib dir with ;", [](WrapperSettings& s) { s.lib_dir = "/a;b"; }, "--lib-dir"},
      {"exe dir with :", [](WrapperSettings& s) { s.exe_dirs.push_back("/a:b"); }, "--exe-dir"},
      {"exe dir with tab", [](WrapperSettings& s) { s.exe_dirs.push_back("/a\tb"); }, "--exe-dir"},
      {"bad drive", [](WrapperSettings& s) { s.drive = "ZZ"; }, "--drive"},
      {"relative sed", [](WrapperSettings& s) { s.sed = "sed"; }, "--sed"},
      {"sed with blank", [](WrapperSettings& s) { s.sed = "/usr/bin/s ed"; }, "--sed"},
      {"lib dir with \\", [](WrapperSettings& s) { s.lib_dir = "/a\\b/.libs"; }, "backslash"},
      {"exe dir with \\", [](WrapperSettings& s) { s.exe_dirs.push_back("/a\\b"); }, "backslash"},
      {"name with .exe", [](WrapperSettings& s) { s.program_name = "demo.exe"; }, "give 'demo'"},
      {"name with .EXE", [](WrapperSettings& s) { s.program_name = "demo.EXE"; }, "without .exe"},
      {"bad version", [](WrapperSettings& s) { s.quarnel_version = "2 4"; }, "--quarnel-version"},
      {"name in invalid UTF-8", [](WrapperSettings& s) { s.program_name = "demo\xc0\xaf"; },
       "--program-name is not valid UTF-8: an overlong form"},
      {"target in invalid UTF-8", [](WrapperSettings& s) { s.target_program = "\x80.exe"; },
       "--target-program is not valid UTF-8: a stray continuation byte"},
      {"lib dir in invalid UTF-8", [](WrapperSettings& s) { s.lib_dir = "/b/\xed\xa0\x80"; },
       "--lib-dir is not valid UTF-8: a surrogate"},
      {"exe dir in invalid UTF-8", [](WrapperSettings& s) { s.exe_dirs.push_back("/\xe6\x97"); },
       "--exe-dir is not valid UTF-8: a sequence cut short"},
      {"deplib in invalid UTF-8",
       [](WrapperSettings& s) { s.deplibs.push_back("\xf4\x90\x80\x80"); },
       "--deplib is not valid UTF-8: a code point beyond U+10FFFF"},
      {"deplib with a line feed", [](WrapperSettings& s) { s.deplibs.push_back("a\nb"); },
       "--deplib must be a non-empty path without control characters"},
      {"name with a character beyond ASCII and a blank",
       [](WrapperSettings& s) { s.program_name = "\xc3\xa9 x"; }, "--program-name must be"},
  };
  for (const Case& c : cases) {
    // A fresh copy for every case leaves one fault in the settings at a time, so the message can't
    // come from an earlier case.
    WrapperSettings s = demo_settings();
    c.spoil(s);
    // An accepted setting fails here as well: the empty string contains none of the expected
    // texts.
    EXPECT_NE(settings_problem(s).find(c.mentions), std::string::npos) << c.what;
  }
}

TEST(ScriptTemplate, FillsEachValueQuotedForWhereItStands) {
  WrapperSettings s = demo_settings();
  s.exe_dirs = {"/with \"quote\" $x `y` \\z"};
  s.deplibs = {"a'b", "c"};
  std::string problem;
  // The same kind of value needs different quoting by place. Between single quotes, a'b becomes
  // a'\''b: close the quote, add an escaped one, open it again. Between double quotes, a backslash
  // goes before each ", $, ` and \. The last line holds "@" signs that enclose no name, as in
  // "$@", a@b and x@@, and these must come through unchanged.
  std::string script = fill_script_template(
      "#! /bin/sh\n# @PROGRAM_NAME@ .libs/@TARGET_PROGRAM@ @VERSION@ @SED@\n"
      "notinst_deplibs='@NOTINST_DEPLIBS@'\nPATH=\"@EXE_SEARCH_LIST@$PATH\"\n"
      "PATH=\"@LIB_SEARCH_LIST@$PATH\"\necho \"$@\" a@b x@@\n",
      s, &problem);
  EXPECT_EQ(problem, "");
  // Each deplib has a blank in front, the first one too, hence the blank right after the opening
  // quote.
  EXPECT_EQ(script,
            "#! /bin/sh\n# demo_roster .libs/demo_roster.exe 2.4.2 /usr/bin/sed\n"
            "notinst_deplibs=' a'\\''b c'\nPATH=\"/with \\\"quote\\\" \\$x \\`y\\` \\\\z:$PATH\"\n"
            "PATH=\"/b/corvane/.libs:$PATH\"\necho \"$@\" a@b x@@\n");
}

// The template is printable ASCII; the build tree's paths bring their own characters, as UTF-8.
TEST(ScriptTemplate, KeepsTheUtf8OfTheBuildTreesPaths) {
  WrapperSettings s = demo_settings();
  s.lib_dir = "/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80";
  s.deplibs = {"../\xd0\xb1/lib.la"};
  std::string problem;
  std::string script = fill_script_template(
      "PATH=\"@LIB_SEARCH_LIST@$PATH\"\nnotinst_deplibs='@NOTINST_DEPLIBS@'\n", s, &problem);
  EXPECT_EQ(problem, "");
  // Neither the blanks nor the bytes beyond ASCII get a backslash, since double quotes already
  // keep them literal.
  EXPECT_EQ(script,
            "PATH=\"/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80:$PATH\"\n"
            "notinst_deplibs=' ../\xd0\xb1/lib.la'\n");
}

TEST(ScriptTemplate, RejectsUnknownValuesAndTextThatIsNotPlain) {
  std::string problem;
  EXPECT_EQ(fill_script_template("x @NO_SUCH@\n", demo_settings(), &problem), "");
  EXPECT_NE(problem.find("@NO_SUCH@"), std::string::npos);
  EXPECT_EQ(fill_script_template("tab\there\n", demo_settings(), &problem), "");
  EXPECT_NE(problem, "");
  EXPECT_EQ(fill_script_template("caf\xc3\xa9\n", demo_settings(), &problem), "");
  EXPECT_EQ(problem, "the script template must hold only printable ASCII and line feeds");
  // Every character here is allowed; the template is refused because its last line lacks a line
  // feed.
  EXPECT_EQ(fill_script_template("no final line feed", demo_settings(), &problem), "");
  EXPECT_NE(problem, "");
}

TEST(ScriptPieces, LinesInPiecesOfAtMost79BytesAndEmptyLinesAsOneLineFeed) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<unsigned char> lengths;
  };
  // Lengths count the script's own bytes, not their escaped spelling: x, ", \, y and the line feed
  // make 5. In the last case 159 bytes and the line feed are 160, cut as 79 + 79 + 2, and the
  // empty line after them gives 0. The lengths plus one for each 0 add up to the script's size.
  const Case cases[] = {
      {"short lines", "x\"\\y\nab\n", {5, 3}},
      {"an empty line", "a\n\n\nb\n", {2, 0, 0, 2}},
      {"78 bytes and the line feed", std::string(78, 'a') + "\n", {79}},
      // The line feed alone in the last piece is a piece like any other, not an empty line.
      {"79 bytes and the line feed", std::string(79, 'a') + "\n", {79, 1}},
      {"159 bytes and the line feed", std::string(159, 'a') + "\n\n", {79, 79, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(script_piece_lengths(c.script), c.lengths) << c.what;
  }
}

TEST(CppStringLiteral, EscapesWhatTheCompilerWouldReadOtherwise) {
  EXPECT_EQ(cpp_string_literal("Z:\\b;\"\n"), "\"Z:\\\\b;\\\"\\n\"");
  // The literal is split so that the hexadecimal escape ends before the 7. The result has the same
  // hazard, which octal avoids: an octal escape takes at most three digits, so \001 followed by 7
  // stays two characters.
  EXPECT_EQ(cpp_string_literal(std::string("\x01"
                                           "7\t",
                                           3)),
            "\"\\0017\\011\"");
  // Each byte of UTF-8 stands as it is, whatever character set the compiler reads.
  EXPECT_EQ(cpp_string_literal("\xd0\xae\xf0\x9f\x98\x80"), "\"\\320\\256\\360\\237\\230\\200\"");
}

TEST(WrapperPart, DefinesEveryValueFromTheSameSettingsAsDataOnly) {
  WrapperSettings s = demo_settings();
  // The three lines take 11 bytes, then a line feed alone, then 80 + 1 = 81 bytes cut as 79 + 2,
  // which gives the pieces 11, 0, 79, 2.
  std::string script = "#! /bin/sh\n\n" + std::string(80, 'x') + "\n";
  std::string part = wrapper_part_definitions(s, script);
  // One backslash of a Windows path is two in the generated literal and therefore four here. Each
  // text starts at the variable's name, which leaves the type in front of it unchecked.
  const char* const definitions[] = {
      "wrapper_source_file[] = \"./.libs/qn-demo_roster.cpp\";",
      "target_program[] = \"demo_roster.exe\";",
      "exe_path_value[] = "
      "\"Z:\\\\b\\\\corvane\\\\.libs;Z:\\\\usr\\\\local\\\\lib;Z:\\\\usr\\\\local\\\\bin;\";",
      "lib_path_value[] = \"Z:\\\\b\\\\corvane\\\\.libs;\";",
      "exe_marker[] = \"%%%MAGIC EXE variable%%%\";",
      "wrapper_banner[] = \"quarnel wrapper (Pellux quarnel) 2.4.2\\n\";",
      "wrapper_script_text[] =\n    \"#! /bin/sh\\n\"\n    \"\\n\"\n    \"xxx",
      "wrapper_script_pieces[] = {\n    11, 0, 79, 2,\n};",
  };
  for (const char* definition : definitions) {
    EXPECT_NE(part.find(definition), std::string::npos) << definition << "\nin:\n" << part;
  }
  EXPECT_EQ(part.find("#include"), std::string::npos);
}

}  // namespace
