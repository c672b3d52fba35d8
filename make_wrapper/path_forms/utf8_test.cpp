/*
 * Checks the wording and position that the UTF-8 check reports for each kind of bad sequence, its
 * acceptance of the values at the edges of each sequence length, and the count of UTF-16 units.
 * Each test runs one table through one function, and the texts are written as byte escapes so that
 * the exact bytes are plain.
 */
#include "make_wrapper/path_forms/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, AcceptsEveryValidFormFromAsciiToTheLastCodePoint) {
  const char* const valid[] = {
      "",
      "/usr/local/lib",
      "\xd0\xae\xd0\xbd\xd0\xb8\xd0\xba\xd0\xbe\xd0\xb4 \xe6\x97\xa5\xe6\x9c\xac",  // Cyrillic, CJK
      "\xf0\x9f\x98\x80",  // beyond the BMP
      "\xc2\x80",          // U+0080, the least of two bytes
      "\xe0\xa0\x80",      // U+0800, the least of three
      "\xed\x9f\xbf",      // U+D7FF, just below the surrogates
      "\xee\x80\x80",      // U+E000, just above them
      "\xf4\x8f\xbf\xbf",  // U+10FFFF, the last code point
  };
  for (const char* text : valid) {
    // Valid text gives a Problem with an empty message, so comparing messages shows the mistaken
    // complaint when this fails.
    EXPECT_EQ(utf8_problem(text).message, "") << testing::PrintToString(std::string(text));
  }
}

// Positions count bytes from 1 and point at the lead: in "x\xe6\x97" that is byte 2. A sequence
// cut short shows only the bytes that belong to it, so the y that breaks off "\xe6\x97y" is not
// listed.
TEST(Utf8, NamesEachKindOfInvalidSequenceAndWhereItStands) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"ab\x80", "a stray continuation byte: 0x80 at byte 3 follows no lead byte"},
      {"\xc3\xa9\xbf", "a stray continuation byte: 0xBF at byte 3 follows no lead byte"},
      {"x\xe6\x97", "a sequence cut short: 0xE6 0x97 at byte 2 begins one of 3 bytes"},
      {"\xe6\x97y", "a sequence cut short: 0xE6 0x97 at byte 1 begins one of 3 bytes"},
      {"\xf0\x9f\x98", "a sequence cut short: 0xF0 0x9F 0x98 at byte 1 begins one of 4 bytes"},
      {"\xc3", "a sequence cut short: 0xC3 at byte 1 begins one of 2 bytes"},
      {"\xc0\xaf", "an overlong form: 0xC0 0xAF at byte 1 is U+002F in more bytes than it takes"},
      {"\xc1\xbf", "an overlong form: 0xC1 0xBF at byte 1 is U+007F in more bytes than it takes"},
      {"\xe0\x80\xaf",
       "an overlong form: 0xE0 0x80 0xAF at byte 1 is U+002F in more bytes than it takes"},
      {"\xf0\x8f\xbf\xbf",
       "an overlong form: 0xF0 0x8F 0xBF 0xBF at byte 1 is U+FFFF in more bytes than it takes"},
      {"a\xed\xa0\x80",
       "a surrogate: 0xED 0xA0 0x80 at byte 2 is U+D800, which only UTF-16 uses, in pairs"},
      {"\xed\xbf\xbf",
       "a surrogate: 0xED 0xBF 0xBF at byte 1 is U+DFFF, which only UTF-16 uses, in pairs"},
      {"\xf4\x90\x80\x80",
       "a code point beyond U+10FFFF: 0xF4 0x90 0x80 0x80 at byte 1 is U+110000"},
      {"\xf7\xbf\xbf\xbf",
       "a code point beyond U+10FFFF: 0xF7 0xBF 0xBF 0xBF at byte 1 is U+1FFFFF"},
      {"\xf8\x88\x80\x80\x80", "a byte that never stands in UTF-8: 0xF8 at byte 1"},
      {"\xff", "a byte that never stands in UTF-8: 0xFF at byte 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_problem(c.text).message, c.problem) << testing::PrintToString(c.text);
  }
}

TEST(Utf8, CountsUtf16UnitsAsWindowsMeasuresAPath) {
  struct Case {
    const char* text;
    size_t units;
  };
  // The last row adds up to 1 for a, 1 for the two-byte sequence, 2 for the four-byte one and 1
  // for z. A hex escape swallows any hex digits after it, so the letter that follows one here must
  // not be such a digit.
  const Case cases[] = {
      {"", 0},
      {"Z:\\a b", 6},
      {"\xc3\xa9", 1},
      {"\xe6\x97\xa5\xe6\x9c\xac", 2},
      {"\xf0\x9f\x98\x80", 2},  // a surrogate pair
      {"a\xd0\xae\xf0\x9f\x98\x80z", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16_length(c.text), c.units) << c.text;
}

}  // namespace
