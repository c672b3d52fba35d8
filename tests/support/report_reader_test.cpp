/*
 * Checks parse_report on texts made from one well-formed report: as it stands, with carriage
 * returns, empty, and spoilt in one place at a time. A spoilt text must yield its exact message,
 * so a change to the wording in the parser has to be made here too.
 */
#include "tests/support/report_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the fixture writes for argv {"a b", ""} with PATH set to "p" and the other two unset.
const std::string whole =
    "argc 2\n"
    "argv 0 612062\n"
    "argv 1 \n"
    "module 2f78\n"
    "env PATH 70\n"
    "env BIN_SH unset\n"
    "env DUALCASE unset\n"
    "cwd 2f\n";

TEST(ReadReport, DecodesEveryItemOfAWholeReport) {
  for (const std::string& text :
       {whole, std::string("argc 2\r\nargv 0 612062\r\nargv 1 \r\nmodule 2f78\r\n"
                           "env PATH 70\r\nenv BIN_SH unset\r\n"
                           "env DUALCASE unset\r\ncwd 2f\r\n")}) {
    Report report = parse_report(text);
    EXPECT_TRUE(report.written);
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.argv, (std::vector<std::string>{"a b", ""}));
    EXPECT_EQ(report.module, "/x");
    EXPECT_EQ(report.env["PATH"], "p");
    // Counted before the lookup below, because operator[] adds a missing key with nullopt and
    // would make an absent line look like an unset variable.
    EXPECT_EQ(report.env.count("BIN_SH"), 1u);
    EXPECT_EQ(report.env["BIN_SH"], std::nullopt);
    EXPECT_EQ(report.env["DUALCASE"], std::nullopt);
    EXPECT_EQ(report.cwd, "/");
  }
}

// An unwritten report has no problem either, so a caller must look at written as well as problem.
TEST(ReadReport, NothingWrittenIsNoReport) {
  Report report = parse_report("");
  EXPECT_FALSE(report.written);
  EXPECT_EQ(report.problem, "");
  EXPECT_TRUE(report.argv.empty());
}

// A report that a fault cut short or garbled must never pass for a whole one.
TEST(ReadReport, NamesWhatIsWrongWithAReportThatIsNotWhole) {
  // Changes the first occurrence only. A from that whole does not contain makes replace throw, so
  // a case cannot silently test the unspoilt text.
  auto replaced = [](const std::string& from, const std::string& to) {
    std::string text = whole;
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
  };
  // Parsing stops at the first bad line, while the count is compared only after the cwd line. That
  // is why a dropped argv 1 surfaces as "argc 2 but 1 arguments", but one renumbered to 2 is
  // caught on its own line, where index 1 is due.
  const Case cases[] = {
      {"cut short", whole.substr(0, whole.find("env DUALCASE")), "cut short: no cwd line"},
      {"an argument missing", replaced("argv 1 \n", ""), "argc 2 but 1 arguments"},
      {"an argument too many", replaced("argc 2", "argc 1"), "argc 1 but 2 arguments"},
      {"arguments out of order", replaced("argv 1 ", "argv 2 "),
       "an argument out of order: argv 2 "},
      {"an odd number of hex digits", replaced("612062", "61206"), "bad hex: argv 0 61206"},
      {"no hex digit", replaced("2f78", "2g78"), "bad hex: module 2g78"},
      {"unset where only hex can stand", replaced("argv 0 612062", "argv 0 unset"),
       "bad hex: argv 0 unset"},
      {"no argc line first", whole.substr(whole.find('\n') + 1),
       "no argc line before: argv 0 612062"},
      {"a second argc line", "argc 0\n" + whole, "a wrong argc line: argc 2"},
      {"an unknown item", replaced("module", "modul"), "an unknown line: modul 2f78"},
      {"a line after the last", whole + "argv 2 61\n", "a line after cwd: argv 2 61"},
  };
  for (const Case& c : cases) {
    Report report = parse_report(c.text);
    EXPECT_TRUE(report.written) << c.what;
    EXPECT_EQ(report.problem, c.problem) << c.what;
  }
}

}  // namespace
