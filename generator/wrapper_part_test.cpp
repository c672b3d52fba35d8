#include "generator/wrapper_part.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/test_settings.h"

namespace {

TEST(ScriptPieces, LinesInPiecesOfAtMost79BytesAndEmptyLinesAsOneLineFeed) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<unsigned char> lengths;
  };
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
  EXPECT_EQ(cpp_string_literal(std::string("\x01"
                                           "7\t",
                                           3)),
            "\"\\0017\\011\"");
  // No trigraph, under any standard: each "?" escaped.
  EXPECT_EQ(cpp_string_literal("?\?/?\?=?\?\?"), "\"\\?\\?/\\?\\?=\\?\\?\\?\"");
  // Each byte of UTF-8 stands as it is, whatever character set the compiler reads.
  EXPECT_EQ(cpp_string_literal("\xd0\xae\xf0\x9f\x98\x80"), "\"\\320\\256\\360\\237\\230\\200\"");
}

TEST(WrapperPart, DefinesEveryValueFromTheSameSettingsAsDataOnly) {
  WrapperSettings s = demo_settings();
  std::string script = "#! /bin/sh\n\n" + std::string(80, 'x') + "\n";
  std::string part = wrapper_part_definitions(s, script);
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
