// The settings make-wrapper writes, read back by the wrapper's own reader: the two sides of one
// layout, each with the other as its check.
#include "generator/settings_blob.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "generator/pe_image.h"
#include "generator/test_settings.h"
#include "launcher/build_config.h"
#include "launcher/carried_settings.h"
#include "script/wrapper_script.h"
#include "script/wrapper_script_text.h"

namespace {

// The script as the wrapper writes it for --qn-dump-script.
std::string dumped_script() {
  FILE* out = tmpfile();
  EXPECT_NE(out, nullptr);
  // EXPECT_NE only records the failure, and ASSERT_NE cannot be used in a function that returns a
  // value, so the way out is written by hand.
  if (out == nullptr) return "";
  EXPECT_TRUE(write_wrapper_script(out));
  // The position after writing is the script's length, so it must be read before the rewind.
  std::string text(static_cast<size_t>(ftell(out)), '\0');
  rewind(out);
  EXPECT_EQ(fread(text.data(), 1, text.size(), out), text.size());
  fclose(out);
  return text;
}

// Reads a little-endian number from the highest byte down. The cast keeps a byte of 0x80 or more
// from being extended with its sign.
uint32_t u32_at(const std::string& blob, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(blob[at + i]);
  return value;
}

void put_u32(std::string* blob, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*blob)[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// size is passed apart from the blob so that a case can offer fewer bytes than the blob holds.
bool taken(const std::string& blob, size_t size) {
  return take_carried_settings(reinterpret_cast<const unsigned char*>(blob.data()), size);
}

TEST(SettingsBlob, TheWrapperTakesBackEveryValueAndTheScriptByteForByte) {
  struct Case {
    const char* what;
    WrapperSettings settings;
    std::string script;
    const char* exe_list;
    const char* lib_list;
  };
  WrapperSettings demo = demo_settings();
  WrapperSettings utf8 = demo_settings();
  utf8.program_name = "\xd0\xae";
  utf8.target_program = "\xe6\x97\xa5.exe";
  utf8.lib_dir = {"/\xd0\xae \xe6\x97\xa5/.libs", "D:\\\xd0\xae \xe6\x97\xa5\\.libs"};
  utf8.exe_dirs = {utf8.lib_dir};
  utf8.deplibs = {};
  // In the first script, by the rules of script_piece_lengths, the line of 79 letters and its line
  // feed make pieces of 79 and 1, the line of 200 makes 79, 79 and 43, and each blank line makes a
  // 0.
  const Case cases[] = {
      {"the demo's, lines of every length the pieces take", demo,
       "#! /bin/sh\n\n" + std::string(79, 'a') + "\n" + std::string(200, 'b') + "\n\n",
       "Z:\\b\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;", "Z:\\b\\corvane\\.libs;"},
      {"UTF-8 names and directories, one directory, another drive", utf8, "x\n",
       "D:\\\xd0\xae \xe6\x97\xa5\\.libs;", "D:\\\xd0\xae \xe6\x97\xa5\\.libs;"},
      {"an empty script", demo, "",
       "Z:\\b\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;", "Z:\\b\\corvane\\.libs;"},
  };
  for (const Case& c : cases) {
    std::string blob = settings_blob(c.settings, c.script);
    // Ends the test on a refusal, since the checks below read the variables that taking the
    // settings fills.
    ASSERT_TRUE(taken(blob, blob.size())) << c.what;
    EXPECT_EQ(blob.back(), '\0') << c.what;
    EXPECT_STREQ(wrapper_source_file, ("./.libs/qn-" + c.settings.program_name + ".cpp").c_str())
        << c.what;
    EXPECT_STREQ(target_program, c.settings.target_program.c_str()) << c.what;
    EXPECT_STREQ(exe_path_var, "PATH") << c.what;
    EXPECT_STREQ(exe_path_value, c.exe_list) << c.what;
    EXPECT_STREQ(lib_path_var, "PATH") << c.what;
    EXPECT_STREQ(lib_path_value, c.lib_list) << c.what;
    EXPECT_STREQ(wrapper_banner, "quarnel wrapper (Pellux quarnel) 2.4.2\n") << c.what;
    EXPECT_EQ(dumped_script(), c.script) << c.what;
  }
}

TEST(SettingsBlob, TheWrapperRefusesSettingsThatAreMissingCutOrDamaged) {
  const std::string whole = settings_blob(demo_settings(), "#! /bin/sh\n\nexit 0\n");
  // The undamaged settings must be accepted first, or the refusals below would prove nothing.
  ASSERT_TRUE(taken(whole, whole.size()));
  // Each entry's offset and length stand at 16 + 8 * entry and 4 bytes after.
  size_t script_at = 16 + 8 * carried_script_text;
  size_t pieces_at = 16 + 8 * carried_script_pieces;
  struct Case {
    const char* what;
    void (*spoil)(std::string* blob, size_t* size);
  };
  // Each case spoils one thing. The total stands at byte 8, the number of entries at 12, and the
  // first entry's offset and length at 16 and 20. A length of 0xffffffff added to any offset but 0
  // passes the end of 32 bits, so a bounds check on the plain sum would miss it. A length one too
  // small makes the text's last character stand where its NUL is expected.
  const Case cases[] = {
      {"cut short by one byte", [](std::string*, size_t* size) { --*size; }},
      {"only the head", [](std::string*, size_t* size) { *size = carried_settings_head_size; }},
      {"less than a head", [](std::string*, size_t* size) { *size = 12; }},
      {"another magic", [](std::string* blob, size_t*) { (*blob)[5] = '2'; }},
      {"a total beyond the section",
       [](std::string* blob, size_t*) { put_u32(blob, 8, u32_at(*blob, 8) + 1); }},
      {"another number of entries",
       [](std::string* blob, size_t*) { put_u32(blob, 12, carried_entry_count + 1); }},
      {"an offset into the head", [](std::string* blob, size_t*) { put_u32(blob, 16, 8); }},
      {"an offset beyond the end",
       [](std::string* blob, size_t*) { put_u32(blob, 16 + 8, u32_at(*blob, 8)); }},
      {"a length that wraps around",
       [](std::string* blob, size_t*) { put_u32(blob, 16 + 4, 0xffffffff); }},
      {"a text without its NUL",
       [](std::string* blob, size_t*) { put_u32(blob, 16 + 4, u32_at(*blob, 16 + 4) - 1); }},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so that the damage does not add up.
    std::string blob = whole;
    size_t size = blob.size();
    c.spoil(&blob, &size);
    EXPECT_FALSE(taken(blob, size)) << c.what;
  }
  // Pieces that cover more or less than the script, which the dump would overrun or cut.
  for (int change : {-1, +1}) {
    std::string blob = whole;
    size_t first_piece = u32_at(blob, pieces_at);
    // The first line, "#! /bin/sh" with its line feed, is 11 bytes, so its piece becomes 10 or 12
    // while the script's length stays the same.
    blob[first_piece] = static_cast<char>(blob[first_piece] + change);
    EXPECT_FALSE(taken(blob, blob.size())) << "a piece changed by " << change;
  }
  std::string shorter_script = whole;
  put_u32(&shorter_script, script_at + 4, u32_at(whole, script_at + 4) - 1);
  // Puts a NUL where the shortened text now ends, so the text is well formed by itself and only
  // the pieces, which still add up to the old length, disagree with it.
  shorter_script[u32_at(whole, script_at) + u32_at(whole, script_at + 4) - 1] = '\0';
  EXPECT_FALSE(taken(shorter_script, shorter_script.size())) << "a script cut short";
  EXPECT_FALSE(take_carried_settings(nullptr, 0)) << "no settings at all";
}

TEST(SettingsBlob, TheLargestSectionAStampedWrapperTakesIsEnoughForTheLongestLists) {
  // The longest variable Windows allows, 32,767 UTF-16 units, of three-byte characters: as the
  // executable list in both forms, the script naming it once more.
  WrapperSettings s = demo_settings();
  s.exe_dirs.clear();
  // Grows by three bytes until it reaches 24,575, a quarter of 32,767 * 3, and so ends at 24,577.
  // Four such directories come to 98,308 bytes, just over the 98,301 of the longest variable.
  std::string dir = "/";
  while (dir.size() < 32767 * 3 / 4) dir += "\xe6\x97\xa5";
  for (int i = 0; i < 4; ++i) s.exe_dirs.push_back(on_z(dir));
  // The script is 294,903 letters, three times the longest variable in bytes, and a line feed.
  std::string blob = settings_blob(s, std::string(3 * 32767 * 3, 'x') + "\n");
  // An upper bound, not an exact size, so the layout may change as long as the longest lists still
  // fit.
  EXPECT_LE(blob.size(), section_size_limit);
}

}  // namespace
