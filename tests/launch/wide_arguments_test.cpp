// Arguments as the system holds them, UTF-16 units, through a real wrapper under Wine: the report
// behind the wrapper reads them as a program with a wide entry point does, and must receive what a
// direct start of the same program with the same command line receives, unit for unit, lone
// surrogates included.
//
// The build lays out, under QN_WIDE_DIR:
//   demo_roster.exe          the wrapper
//   .libs/demo_roster.exe    the report fixture built as report_wide
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/command_lines.h"
#include "tests/support/report_reader.h"
#include "tests/support/start_program.h"
#include "tests/support/start_retry.h"

namespace {

const std::string tree = wine_path(QN_WIDE_DIR);
const std::string wrapper = tree + "\\demo_roster.exe";
const std::string program = tree + "\\.libs\\demo_roster.exe";
const std::string report_file = tree + "\\report.txt";

// Each vector costs three process starts, the wrapper's, its program's and the direct one.
const int kRandomVectorCount = 120;

// The units of text in the test's own code page, which names and paths here are ASCII in.
std::u16string units_of(const std::string& text, UINT code_page = CP_ACP) {
  int count =
      MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return std::u16string(wide.begin(), wide.end());
}

// The bytes in which report_wide writes an argument: each unit, low byte first.
std::string report_bytes(const std::u16string& units) {
  std::string bytes;
  for (char16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The arguments after argv[0] that the program received from a start of file with the command
// line "FILE" tail; empty with a failure when it did not run as it should.
ArgumentVector received_after_name(const std::string& file, const std::u16string& tail) {
  DeleteFileA(report_file.c_str());
  const std::u16string name = units_of(file);
  const std::u16string line = u"\"" + name + u"\" " + tail;
  const std::wstring wide_file(name.begin(), name.end());
  PROCESS_INFORMATION process = {};
  bool started = start_with_retries(file, [&] {
    std::wstring writable(line.begin(), line.end());  // CreateProcessW may write into it
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (CreateProcessW(wide_file.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
      return std::string();
    }
    return "error " + std::to_string(GetLastError());
  });
  if (!started) {
    ADD_FAILURE() << "starting " << file << " did not happen";
    return {};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u) << file;
  Report report = read_report(report_file);
  EXPECT_TRUE(report.written) << file;
  EXPECT_EQ(report.problem, "") << file;
  if (report.argv.empty()) return {};
  return ArgumentVector(report.argv.begin() + 1, report.argv.end());
}

class WideArguments : public testing::Test {
 protected:
  void SetUp() override { SetEnvironmentVariableA("REPORT_FILE", report_file.c_str()); }
  void TearDown() override {
    SetEnvironmentVariableA("REPORT_FILE", nullptr);
    DeleteFileA(report_file.c_str());
  }

  // The command line's tail through the wrapper and straight to the program: the program must
  // receive the same either way.
  ArgumentVector expect_as_direct(const std::u16string& tail, const std::string& context) {
    ArgumentVector through_wrapper = received_after_name(wrapper, tail);
    ArgumentVector direct = received_after_name(program, tail);
    EXPECT_EQ(through_wrapper, direct)
        << context << "\nthrough the wrapper: " << describe_bytes(through_wrapper)
        << "\n             direct: " << describe_bytes(direct);
    return through_wrapper;
  }
};

std::u16string joined(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (const std::u16string& argument : arguments) {
    if (!line.empty()) line += u' ';
    line += quoted_argument(argument);
  }
  return line;
}

// Every byte from 0x01 to 0xFF as the single-byte code page of the test ("C": 1252) reads it.
std::u16string every_character_of_the_code_page() {
  std::string bytes;
  for (int byte = 1; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return units_of(bytes, 1252);
}

TEST_F(WideArguments, LoneSurrogatesAndSplitPairsArriveAsInADirectStart) {
  const std::u16string high = u"\xd83d";
  const std::u16string low = u"\xde00";
  struct Case {
    const char* what;
    std::u16string tail;
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {"a lone high surrogate", high, {high}},
      {"a lone low surrogate", low, {low}},
      {"lone ones among other arguments",
       joined({u"a", u"x" + low + u" y", u"", high + u"\\"}),
       {u"a", u"x" + low + u" y", u"", high + u"\\"}},
      {"low before high", low + high, {low + high}},
      {"a pair split by doubled quotes", high + u"\"\"" + low, {high + low}},
      {"a pair split by a quoted stretch", u"\"" + high + u"\"" + low, {high + low}},
      {"a pair split by a blank", high + u" " + low, {high, low}},
      {"every character of the code page beside a lone surrogate",
       joined({every_character_of_the_code_page(), high}),
       {every_character_of_the_code_page(), high}},
      {"every character of the code page alone",
       joined({every_character_of_the_code_page()}),
       {every_character_of_the_code_page()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArgumentVector expected;
    for (const std::u16string& argument : c.expected) expected.push_back(report_bytes(argument));
    EXPECT_EQ(expect_as_direct(c.tail, c.what), expected);
  }
}

// One unit of a random argument, leaning towards what the reading of a command line and the
// wrapper's conversions care about: blanks, tabs, quotes, backslashes, surrogates alone and in
// pairs, and characters of one, two and three bytes in UTF-8.
std::u16string random_units(std::mt19937& random) {
  switch (random() % 10) {
    case 0:
      return u" ";
    case 1:
      return random() % 2 == 0 ? u"\t" : u"\\\\";
    case 2:
      return u"\"";
    case 3:
      return u"\\";
    case 4:
      return std::u16string(1, static_cast<char16_t>(0xD800 + random() % 0x400));
    case 5:
      return std::u16string(1, static_cast<char16_t>(0xDC00 + random() % 0x400));
    case 6:
      return std::u16string{static_cast<char16_t>(0xD800 + random() % 0x400),
                            static_cast<char16_t>(0xDC00 + random() % 0x400)};
    case 7:
      return std::u16string(1, static_cast<char16_t>(0x80 + random() % 0x780));
    case 8:
      return std::u16string(1, static_cast<char16_t>(0xE000 + random() % 0x2000));
    default:
      // Letters and digits: no "-", so that no argument is one of the wrapper's own options.
      return std::u16string(1, u"abcxyz019._/"[random() % 12]);
  }
}

// Random vectors of units joined with blanks as they stand, unquoted: a command line of any form,
// which the runtime reads as it will, and the wrapper must hand on as it was read.
TEST_F(WideArguments, EveryRandomVectorArrivesAsInADirectStart) {
  std::mt19937 random(20261222u);
  for (int n = 0; n < kRandomVectorCount; ++n) {
    std::u16string tail;
    size_t count = 1 + random() % 6;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) tail += u' ';
      for (size_t length = random() % 12; length > 0; --length) tail += random_units(random);
    }
    expect_as_direct(tail, "vector " + std::to_string(n));
    if (HasFailure()) return;
  }
}

}  // namespace
