#include "platform/wide_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>
#include <string>

namespace {

std::string text_of(const std::u16string& units) {
  char* text = platform::wide_text_of_units(units.data(), units.size());
  std::string copy = text;
  free(text);
  return copy;
}

std::u16string units_of(const std::string& text) {
  std::u16string units(platform::units_of_wide_text(text.c_str(), nullptr), u'\0');
  // The terminator goes into the string's own, which it always has.
  platform::units_of_wide_text(text.c_str(), units.data());
  return units;
}

// Every unit and pair as its bytes, and back: the lone surrogates take the three bytes of their
// value, wherever they stand.
TEST(WideText, CarriesEveryUnitBothWays) {
  struct Case {
    const char* what;
    std::u16string units;
    std::string text;
  };
  const Case cases[] = {
      {"nothing", u"", ""},
      {"ASCII, quotes and backslashes", u"a \"b\\\"\t", "a \"b\\\"\t"},
      {"two bytes", u"\u00e9\u07ff", "\xc3\xa9\xdf\xbf"},
      {"three bytes", u"\u0800\u65e5\uffff", "\xe0\xa0\x80\xe6\x97\xa5\xef\xbf\xbf"},
      {"a pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {"the last pair", u"\xdbff\xdfff", "\xf4\x8f\xbf\xbf"},
      {"a lone high surrogate", u"\xd800", "\xed\xa0\x80"},
      {"a lone low surrogate", u"\xdfff", "\xed\xbf\xbf"},
      {"a high surrogate at the end", u"a\xdbff", "a\xed\xaf\xbf"},
      {"a high surrogate before another", u"\xd800\xd83d\xde00", "\xed\xa0\x80\xf0\x9f\x98\x80"},
      {"low before high is two lone ones", u"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},
      {"a high surrogate before a quote", u"\xd83d\"\xde00", "\xed\xa0\xbd\"\xed\xb8\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text_of(c.units), c.text);
    EXPECT_EQ(units_of(c.text), c.units);
  }
}

// What no wide text holds gives U+FFFD for each byte that begins no sequence.
TEST(WideText, ABrokenSequenceGivesAReplacementForEachByte) {
  struct Case {
    const char* what;
    std::string text;
    std::u16string units;
  };
  const Case cases[] = {
      {"a lone continuation byte", "a\x80z", u"a\ufffdz"},
      {"a byte that begins nothing", "\xff\xc0\xc1\xf5", u"\ufffd\ufffd\ufffd\ufffd"},
      {"an overlong two-byte form", "\xc0\x80", u"\ufffd\ufffd"},
      {"an overlong three-byte form", "\xe0\x80\x80", u"\ufffd\ufffd\ufffd"},
      {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", u"\ufffd\ufffd\ufffd\ufffd"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"a lead of five bytes", "\xf8\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"cut at the end", "\xe6\x97", u"\ufffd\ufffd"},
      {"cut before a blank", "\xf0\x9f\x98 x", u"\ufffd\ufffd\ufffd x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(units_of(c.text), c.units);
  }
}

// Random units, leaning to the surrogates and the bytes the quoting reads, come back unit for
// unit.
TEST(WideText, RandomUnitsComeBackWhole) {
  std::mt19937 random(20261222u);
  static const char16_t kLeaning[] = {u'"', u'\\', u' ', u'\t', 0xD800, 0xDBFF, 0xDC00, 0xDFFF};
  for (int n = 0; n < 2000; ++n) {
    std::u16string units(random() % 12, u'a');
    for (char16_t& unit : units) {
      unit =
          random() % 2 == 0 ? kLeaning[random() % 8] : static_cast<char16_t>(1 + random() % 0xFFFF);
    }
    std::string text = text_of(units);
    ASSERT_EQ(text.find('\0'), std::string::npos);
    ASSERT_EQ(units_of(text), units) << "vector " << n;
  }
}

}  // namespace
