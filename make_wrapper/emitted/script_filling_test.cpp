#include "make_wrapper/emitted/script_filling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "make_wrapper/testing/test_settings.h"

namespace {

TEST(ScriptTemplate, FillsEachValueQuotedForWhereItStands) {
  WrapperSettings s = demo_settings();
  s.exe_dirs = {on_z("/with \"quote\" $x `y` \\z")};
  s.deplibs = {"a'b", "c"};
  std::string problem;
  std::string script = fill_script_template(
      "#! /bin/sh\n# @PROGRAM_NAME@ .libs/@TARGET_PROGRAM@ @VERSION@ @SED@\n"
      "notinst_deplibs='@NOTINST_DEPLIBS@'\nPATH=\"@EXE_SEARCH_LIST@$PATH\"\n"
      "PATH=\"@LIB_SEARCH_LIST@$PATH\"\necho \"$@\" a@b x@@\n",
      s, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(script,
            "#! /bin/sh\n# demo_roster .libs/demo_roster.exe 2.4.2 /usr/bin/sed\n"
            "notinst_deplibs=' a'\\''b c'\nPATH=\"/with \\\"quote\\\" \\$x \\`y\\` \\\\z:$PATH\"\n"
            "PATH=\"/b/corvane/.libs:$PATH\"\necho \"$@\" a@b x@@\n");
}

// The template is printable ASCII; the build tree's paths bring their own characters, as UTF-8.
TEST(ScriptTemplate, KeepsTheUtf8OfTheBuildTreesPaths) {
  WrapperSettings s = demo_settings();
  s.lib_dir = on_z("/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80");
  s.deplibs = {"../\xd0\xb1/lib.la"};
  std::string problem;
  std::string script = fill_script_template(
      "PATH=\"@LIB_SEARCH_LIST@$PATH\"\nnotinst_deplibs='@NOTINST_DEPLIBS@'\n", s, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(script,
            "PATH=\"/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80:$PATH\"\n"
            "notinst_deplibs=' ../\xd0\xb1/lib.la'\n");
}

TEST(ScriptTemplate, RejectsUnknownValuesAndTextThatIsNotPlain) {
  std::string problem;
  EXPECT_EQ(fill_script_template("x @NO_SUCH@\n", demo_settings(), &problem), "");
  EXPECT_EQ(problem, "the script template names an unknown value @NO_SUCH@");
  EXPECT_EQ(fill_script_template("tab\there\n", demo_settings(), &problem), "");
  EXPECT_EQ(problem, "the script template must hold only printable ASCII and line feeds");
  EXPECT_EQ(fill_script_template("caf\xc3\xa9\n", demo_settings(), &problem), "");
  EXPECT_EQ(problem, "the script template must hold only printable ASCII and line feeds");
  EXPECT_EQ(fill_script_template("no final line feed", demo_settings(), &problem), "");
  EXPECT_EQ(problem, "the script must end with a line feed");
  // The values are checked as settings first; the script is checked again as it comes out.
  WrapperSettings s = demo_settings();
  s.deplibs = {"a\x01"};
  EXPECT_EQ(fill_script_template("d='@NOTINST_DEPLIBS@'\n", s, &problem), "");
  EXPECT_EQ(problem, "the script must hold no control character");
  s.deplibs = {"\xc3"};
  EXPECT_EQ(fill_script_template("d='@NOTINST_DEPLIBS@'\n", s, &problem), "");
  EXPECT_EQ(problem.rfind("the script is not valid UTF-8: a sequence cut short", 0), 0u) << problem;
}

// A wrapper that is made, not dumped, asks for the problem alone: the same answer as the fill's,
// the script filled or not.
TEST(ScriptTemplate, SaysTheFillsProblemWithoutTheScript) {
  struct Case {
    const char* what;
    std::string script_template;
    std::vector<std::string> deplibs;
  };
  const Case cases[] = {
      {"a whole script", "d='@NOTINST_DEPLIBS@'\n", {"a.la"}},
      {"a value with a line feed, which a script may hold", "d='@NOTINST_DEPLIBS@'\n", {"a\nb"}},
      {"a control character in a value", "d='@NOTINST_DEPLIBS@'\n", {"a\x01"}},
      {"a value cut short in UTF-8", "d='@NOTINST_DEPLIBS@'\n", {"\xc3"}},
      {"no final line feed", "d='@NOTINST_DEPLIBS@'", {"a.la"}},
      {"a value last, no final line feed", "d=@NOTINST_DEPLIBS@", {"a\n"}},
      {"an unknown value", "x @NO_SUCH@\n", {}},
  };
  for (const Case& c : cases) {
    WrapperSettings s = demo_settings();
    s.deplibs = c.deplibs;
    std::string problem;
    fill_script_template(c.script_template, s, &problem);
    EXPECT_EQ(filled_script_problem(c.script_template, s), problem) << c.what;
  }
}

}  // namespace
