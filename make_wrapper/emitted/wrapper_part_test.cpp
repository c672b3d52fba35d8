#include "make_wrapper/emitted/wrapper_part.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CppStringLiteral, EscapesWhatTheCompilerWouldReadOtherwise) {
  EXPECT_EQ(cpp_string_literal("Z:\\b;\"\n"), "\"Z:\\\\b;\\\"\\n\"");
  EXPECT_EQ(cpp_string_literal(std::string("\x01"
                                           "7\t",
                                           3)),
            "\"\\0017\\011\"");
  // No trigraph, under any standard: each "?" escaped.
  EXPECT_EQ(cpp_string_literal("?\?/?\?=?\?\?"), "\"\\?\\?/\\?\\?=\\?\\?\\?\"");
  // Each byte of UTF-8 stands as it is, whatever character set the compiler reads.
  EXPECT_EQ(cpp_string_literal("\xd0\xae\xf0\x9f\x98\x80"), "\"\\320\\256\\360\\237\\230\\200\"");
}

TEST(WrapperPart, DefinesTheSettingsArrayInTheirSectionAsDataOnly) {
  // A NUL inside; a line feed; a byte the compiler would read as the start of an escape; the
  // padding's NULs at the end, which the array's size gives.
  std::string blob("QN\0a\nb\\c", 8);
  blob.resize(32, '\0');
  std::string part = wrapper_part_definitions(blob);
  const char* const expected[] = {
      "extern const unsigned char qn_settings[] __asm__(\"qn_settings\");\n"
      "[[gnu::section(\".qnset\")]] alignas(32) const unsigned char qn_settings[32] =\n"
      "    \"QN\\000\"\n"
      "    \"a\\n\"\n"
      "    \"b\\\\c\";\n",
      "const unsigned long qn_settings_size = sizeof qn_settings;",
  };
  for (const char* text : expected) {
    EXPECT_NE(part.find(text), std::string::npos) << text << "\nin:\n" << part;
  }
  EXPECT_EQ(part.find("#include"), std::string::npos);
}

TEST(WrapperPart, BreaksALongValueIntoLinesOfTheSameBytes) {
  std::string blob = std::string(150, 'x') + '\0';
  std::string part = wrapper_part_definitions(blob);
  EXPECT_NE(part.find("\n    \"" + std::string(64, 'x') + "\"\n    \"" + std::string(64, 'x') +
                      "\"\n    \"" + std::string(22, 'x') + "\";"),
            std::string::npos)
      << part;
}

}  // namespace
