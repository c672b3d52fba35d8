#include "generator/wrapper_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
  EXPECT_EQ(windows_search_list({"/with blank/x"}, "c:"), "c:\\with blank\\x;");
  EXPECT_EQ(windows_search_list({}, "Z:"), "");
}

TEST(Settings, AcceptsTheDemoAndNamesEachBadInput) {
  EXPECT_EQ(settings_problem(demo_settings()), "");
  struct Case {
    const char* what;
    void (*spoil)(WrapperSettings&);
    const char* mentions;
  };
  const Case cases[] = {
      {"empty name", [](WrapperSettings& s) { s.program_name = ""; }, "--program-name"},
      {"name with /", [](WrapperSettings& s) { s.program_name = "a/b"; }, "--program-name"},
      {"name with \\", [](WrapperSettings& s) { s.program_name = "a\\b"; }, "--program-name"},
      {"target with quote", [](WrapperSettings& s) { s.target_program = "x'.exe"; }, "--target-program"},
      {"relative lib dir", [](WrapperSettings& s) { s.lib_dir = "corvane/.libs"; }, "absolute"},
      {"lib dir with ;", [](WrapperSettings& s) { s.lib_dir = "/a;b"; }, "--lib-dir"},
      {"exe dir with :", [](WrapperSettings& s) { s.exe_dirs.push_back("/a:b"); }, "--exe-dir"},
      {"exe dir with tab", [](WrapperSettings& s) { s.exe_dirs.push_back("/a\tb"); }, "--exe-dir"},
      {"bad drive", [](WrapperSettings& s) { s.drive = "ZZ"; }, "--drive"},
      {"relative sed", [](WrapperSettings& s) { s.sed = "sed"; }, "--sed"},
      {"sed with blank", [](WrapperSettings& s) { s.sed = "/usr/bin/s ed"; }, "--sed"},
      {"objdir flag", [](WrapperSettings& s) { s.objdir_flag = "maybe"; }, "--objdir"},
  };
  for (const Case& c : cases) {
    WrapperSettings s = demo_settings();
    c.spoil(s);
    EXPECT_NE(settings_problem(s).find(c.mentions), std::string::npos) << c.what;
  }
}

TEST(ScriptTemplate, FillsEachValueQuotedForWhereItStands) {
  WrapperSettings s = demo_settings();
  s.exe_dirs = {"/with \"quote\" $x `y` \\z"};
  s.deplibs = {"a'b", "c"};
  std::string problem;
  std::string script = fill_script_template(
      "#! /bin/sh\n# @PROGRAM_NAME@ .libs/@TARGET_PROGRAM@ @VERSION@ @SED@ @OBJDIR@\n"
      "notinst_deplibs='@NOTINST_DEPLIBS@'\nPATH=\"@EXE_SEARCH_LIST@$PATH\"\n"
      "PATH=\"@LIB_SEARCH_LIST@$PATH\"\necho \"$@\" a@b x@@\n",
      s, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(script,
            "#! /bin/sh\n# demo_roster .libs/demo_roster.exe 2.4.2 /usr/bin/sed yes\n"
            "notinst_deplibs=' a'\\''b c'\nPATH=\"/with \\\"quote\\\" \\$x \\`y\\` \\\\z:$PATH\"\n"
            "PATH=\"/b/corvane/.libs:$PATH\"\necho \"$@\" a@b x@@\n");
}

TEST(ScriptTemplate, RejectsUnknownValuesAndTextThatIsNotPlain) {
  std::string problem;
  EXPECT_EQ(fill_script_template("x @NO_SUCH@\n", demo_settings(), &problem), "");
  EXPECT_NE(problem.find("@NO_SUCH@"), std::string::npos);
  EXPECT_EQ(fill_script_template("tab\there\n", demo_settings(), &problem), "");
  EXPECT_NE(problem, "");
  EXPECT_EQ(fill_script_template("no final line feed", demo_settings(), &problem), "");
  EXPECT_NE(problem, "");
}

TEST(ScriptWriter, WritesLinesInPiecesOfAtMost79BytesAndEmptyLinesAsOneLineFeed) {
  std::string long_line(79, 'a');
  long_line += std::string(80, 'b') + "\n";
  std::string source = script_writer_source("x\"\\y\n\n" + long_line);
  EXPECT_EQ(source.substr(source.find('{')),
            "{\n"
            "  fwrite(\"x\\\"\\\\y\\n\", 1, 5, out);\n"
            "  fputc('\\n', out);\n"
            "  fwrite(\"" + std::string(79, 'a') + "\", 1, 79, out);\n"
            "  fwrite(\"" + std::string(79, 'b') + "\", 1, 79, out);\n"
            "  fwrite(\"b\\n\", 1, 2, out);\n"
            "}\n");
}

TEST(CppStringLiteral, EscapesWhatTheCompilerWouldReadOtherwise) {
  EXPECT_EQ(cpp_string_literal("Z:\\b;\"\n"), "\"Z:\\\\b;\\\"\\n\"");
  EXPECT_EQ(cpp_string_literal(std::string("\x01" "7\t", 3)), "\"\\0017\\011\"");
}

TEST(Config, DefinesEveryConstantFromTheSameDirectories) {
  std::string source = config_source(demo_settings());
  EXPECT_NE(source.find("target_program[] = \"demo_roster.exe\";"), std::string::npos);
  EXPECT_NE(source.find("exe_path_value[] = "
                        "\"Z:\\\\b\\\\corvane\\\\.libs;Z:\\\\usr\\\\local\\\\lib;Z:\\\\usr\\\\local\\\\bin;\";"),
            std::string::npos);
  EXPECT_NE(source.find("lib_path_value[] = \"Z:\\\\b\\\\corvane\\\\.libs;\";"), std::string::npos);
  EXPECT_NE(source.find("exe_marker[] = \"%%%MAGIC EXE variable%%%\";"), std::string::npos);
  EXPECT_NE(source.find("wrapper_banner[] = \"quarnel wrapper (Pellux quarnel) 2.4.2\\n\";"),
            std::string::npos);
}

}  // namespace
