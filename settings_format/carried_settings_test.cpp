// The settings make-wrapper writes, read back by the wrapper's own reader: the two sides of one
// layout, each with the other as its check.
#include "settings_format/carried_settings.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "make_wrapper/emitted/script_filling.h"
#include "make_wrapper/files/tool_layout.h"
#include "make_wrapper/image/pe_image.h"
#include "make_wrapper/image/settings_blob.h"
#include "make_wrapper/testing/test_settings.h"
#include "script/wrapper_script.h"
#include "script/wrapper_script_text.h"
#include "settings_format/carried_values.h"
#include "settings_format/settings_format.h"

namespace {

// The common code's fixed text, as a dump unpacks it.
std::string common_script_text() {
  std::string text(wrapper_script_text.unpacked_size + 1, '\0');
  unpack_script_text(wrapper_script_text.bytes, wrapper_script_text.size, text.data());
  text.pop_back();
  return text;
}

// The script as the wrapper writes it for --qn-dump-script with values.
std::string dumped_script(const char* values) {
  FILE* out = tmpfile();
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return "";
  EXPECT_TRUE(write_wrapper_script(out, common_script_text().c_str(), values));
  std::string text(static_cast<size_t>(ftell(out)), '\0');
  rewind(out);
  EXPECT_EQ(fread(text.data(), 1, text.size(), out), text.size());
  fclose(out);
  return text;
}

uint32_t u32_at(const std::string& blob, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(blob[at + i]);
  return value;
}

void put_u32(std::string* blob, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*blob)[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// Whether the wrapper's reader takes the first size bytes of blob, into values when given.
bool taken(const std::string& blob, size_t size, CarriedValues* values = nullptr) {
  CarriedValues scratch{};
  return take_carried_settings(reinterpret_cast<const unsigned char*>(blob.data()), size,
                               values != nullptr ? values : &scratch);
}

// One call of the dump's writer: the bytes it was handed, and 0 for an empty line.
struct Piece {
  unsigned length;
  std::string bytes;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
  return out << piece.length << " '" << piece.bytes << "'";
}

std::vector<Piece> pieces_written(const char* text, const char* values) {
  std::vector<Piece> pieces;
  for_each_script_piece(
      text, values,
      [](const char* bytes, unsigned length, void* context) {
        static_cast<std::vector<Piece>*>(context)->push_back(
            {length, std::string(bytes, length == 0 ? 1 : length)});
        return true;
      },
      &pieces);
  return pieces;
}

// The pieces of a whole script as the wrapper wrote it when its settings carried the script
// filled in and its pieces' lengths: each line in pieces of at most 79 bytes, its line feed in
// the last, and an empty line as a 0.
std::vector<Piece> pieces_of_the_whole_script(const std::string& script) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    size_t line_length = (end == std::string::npos ? script.size() : end + 1) - at;
    if (line_length == 1 && script[at] == '\n') {
      pieces.push_back({0, "\n"});
    } else {
      for (size_t piece = 0; piece < line_length; piece += 79) {
        size_t length = std::min<size_t>(79, line_length - piece);
        pieces.push_back({static_cast<unsigned>(length), script.substr(at + piece, length)});
      }
    }
    at += line_length;
  }
  return pieces;
}

std::string filled_script(const WrapperSettings& s) {
  std::string script;
  EXPECT_FALSE(fill_script_template(script_template(), s, &script));
  return script;
}

TEST(SettingsBlob, TheWrapperTakesBackEveryValue) {
  struct Case {
    const char* what;
    WrapperSettings settings;
    const char* exe_list;
    const char* lib_list;
  };
  WrapperSettings utf8 = demo_settings();
  utf8.program_name = "\xd0\xae";
  utf8.target_program = "\xe6\x97\xa5.exe";
  utf8.lib_dir = {"/\xd0\xae \xe6\x97\xa5/.libs", "D:\\\xd0\xae \xe6\x97\xa5\\.libs"};
  utf8.exe_dirs = {utf8.lib_dir};
  utf8.deplibs = {};
  const Case cases[] = {
      {"the demo's", demo_settings(),
       "Z:\\b\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;", "Z:\\b\\corvane\\.libs;"},
      {"UTF-8 names and directories, one directory, another drive", utf8,
       "D:\\\xd0\xae \xe6\x97\xa5\\.libs;", "D:\\\xd0\xae \xe6\x97\xa5\\.libs;"},
  };
  for (const Case& c : cases) {
    std::string blob = settings_blob(c.settings);
    CarriedValues values{};
    ASSERT_TRUE(taken(blob, blob.size(), &values)) << c.what;
    EXPECT_EQ(blob.back(), '\0') << c.what;
    EXPECT_STREQ(wrapper_source_file, ("./.libs/qn-" + c.settings.program_name + ".cpp").c_str())
        << c.what;
    EXPECT_STREQ(values.target_program, c.settings.target_program.c_str()) << c.what;
    EXPECT_STREQ(values.exe_path_var, "PATH") << c.what;
    EXPECT_STREQ(values.exe_path_value, c.exe_list) << c.what;
    EXPECT_STREQ(values.lib_path_var, "PATH") << c.what;
    EXPECT_STREQ(values.lib_path_value, c.lib_list) << c.what;
    EXPECT_STREQ(values.banner, "quarnel wrapper (Pellux quarnel) 2.4.2\n") << c.what;
    const char* value = values.script_values;
    for (const std::string& expected : script_values(c.settings)) {
      EXPECT_EQ(value, expected) << c.what;
      value += strlen(value) + 1;
    }
  }
}

// A wrapper of a tree that may move carries its directory as made and the tree's lists besides
// the plain lists, which stay as any wrapper's; any other wrapper's settings leave them out.
TEST(SettingsBlob, OnlyAWrapperOfATreeThatMayMoveCarriesTheTreesEntries) {
  WrapperSettings tree = demo_settings();
  tree.tree_wrapper_dir = "Z:\\b\\roster\\";
  tree.lib_place = TreePlace{1, "corvane\\.libs", 1, "corvane/.libs"};
  tree.exe_places = {tree.lib_place, std::nullopt, std::nullopt};
  const std::string plain_blob = settings_blob(demo_settings());
  const std::string tree_blob = settings_blob(tree);
  EXPECT_EQ(u32_at(plain_blob, 12), static_cast<uint32_t>(carried_plain_entry_count));
  EXPECT_EQ(u32_at(tree_blob, 12), static_cast<uint32_t>(carried_entry_count));

  CarriedValues taken_values{};
  ASSERT_TRUE(taken(tree_blob, tree_blob.size(), &taken_values));
  EXPECT_STREQ(taken_values.exe_path_value,
               "Z:\\b\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;");
  EXPECT_STREQ(taken_values.lib_path_value, "Z:\\b\\corvane\\.libs;");
  // The directory made in, then the two lists, NUL after NUL.
  const char* tree_value = taken_values.tree_values;
  ASSERT_NE(tree_value, nullptr);
  EXPECT_STREQ(tree_value, "Z:\\b\\roster\\");
  tree_value += strlen(tree_value) + 1;
  EXPECT_STREQ(tree_value, "..\\corvane\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;");
  tree_value += strlen(tree_value) + 1;
  EXPECT_STREQ(tree_value, "..\\corvane\\.libs;");
  std::vector<std::string> values = script_values(tree);
  EXPECT_EQ(values[script_exe_search_list],
            "${thisdir%/*}/corvane/.libs:/usr/local/lib:/usr/local/bin:");
  EXPECT_EQ(values[script_lib_search_list], "${thisdir%/*}/corvane/.libs:");

  // Cut to its first two texts, the tree's entry is refused.
  std::string two_texts = tree_blob;
  const size_t length_at = 16 + 8 * carried_tree_values + 4;
  put_u32(&two_texts, length_at, u32_at(tree_blob, length_at) - sizeof "..\\corvane\\.libs;");
  EXPECT_FALSE(taken(two_texts, two_texts.size()));

  // Taken into values that held a tree's, as a wrapper's values hold what its stack held.
  CarriedValues plain_values = taken_values;
  ASSERT_TRUE(taken(plain_blob, plain_blob.size(), &plain_values));
  EXPECT_EQ(plain_values.tree_values, nullptr);
}

// The settings carry the script's values alone; the dump puts them into the common code's
// fixed text and must write what the whole script, filled in by make-wrapper, was written as:
// the same bytes in the same pieces.
TEST(SettingsBlob, TheDumpWritesTheWholeScriptInTheSamePieces) {
  auto changed = [](void (*change)(WrapperSettings*)) {
    WrapperSettings s = demo_settings();
    change(&s);
    return s;
  };
  struct Case {
    const char* what;
    WrapperSettings settings;
  };
  const Case cases[] = {
      {"the demo's", demo_settings()},
      {"empty lists: no deplib, no executable directory", changed([](WrapperSettings* s) {
         s->deplibs.clear();
         s->exe_dirs.clear();
       })},
      // "# NAME - temporary wrapper script for .libs/TARGET\n" is 45 bytes and the two names.
      {"a line that fills its piece exactly", changed([](WrapperSettings* s) {
         s->program_name = std::string(17, 'p');
         s->target_program = std::string(13, 't') + ".exe";
       })},
      {"a line feed alone after a full piece", changed([](WrapperSettings* s) {
         s->program_name = std::string(17, 'p');
         s->target_program = std::string(14, 't') + ".exe";
       })},
      {"a value that a piece's end cuts",
       changed([](WrapperSettings* s) { s->program_name = std::string(30, 'p'); })},
      {"values longer than a piece, quoted", changed([](WrapperSettings* s) {
         s->lib_dir = on_z("/" + std::string(100, 'l') + "/with \"quote\" $x `y`/.libs");
         s->exe_dirs = {on_z("/" + std::string(300, 'e')), s->lib_dir};
         s->deplibs = {"../it's/" + std::string(90, 'd') + ".la", "b.la"};
         s->sed = "/opt/" + std::string(80, 's') + "/sed";
       })},
      {"UTF-8 paths", changed([](WrapperSettings* s) {
         s->program_name = "\xd0\xae";
         s->lib_dir = on_z("/\xd0\xae \xe6\x97\xa5 \xf0\x9f\x98\x80/.libs");
         s->deplibs = {"../\xd0\xb1/lib.la"};
       })},
  };
  for (const Case& c : cases) {
    std::string blob = settings_blob(c.settings);
    CarriedValues values{};
    ASSERT_TRUE(taken(blob, blob.size(), &values)) << c.what;
    std::string script = filled_script(c.settings);
    EXPECT_EQ(pieces_written(common_script_text().c_str(), values.script_values),
              pieces_of_the_whole_script(script))
        << c.what;
    EXPECT_EQ(dumped_script(values.script_values), script) << c.what;
  }
}

// The writer on texts of the tests' own: every length a line may have against the piece limit,
// with a value that crosses a piece's end.
TEST(ScriptPieces, LinesInPiecesOfAtMost79BytesAndEmptyLinesAsOneLineFeed) {
  const std::string value(1, static_cast<char>(script_value_mark(script_program_name)));
  struct Case {
    const char* what;
    std::string text;
    std::vector<unsigned> lengths;
  };
  const Case cases[] = {
      {"short lines", "x\"\\y\nab\n", {5, 3}},
      {"an empty line", "a\n\n\nb\n", {2, 0, 0, 2}},
      {"78 bytes and the line feed", std::string(78, 'a') + "\n", {79}},
      // The line feed alone in the last piece is a piece like any other, not an empty line.
      {"79 bytes and the line feed", std::string(79, 'a') + "\n", {79, 1}},
      {"159 bytes and the line feed", std::string(159, 'a') + "\n\n", {79, 79, 2, 0}},
      {"a value across a piece's end", std::string(77, 'a') + value + "\n", {79, 3}},
      {"a value that ends a piece", std::string(75, 'a') + value + "\n", {79, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Piece> pieces = pieces_written(c.text.c_str(), "vvvv");
    std::vector<unsigned> lengths;
    std::string bytes;
    for (const Piece& piece : pieces) {
      lengths.push_back(piece.length);
      bytes += piece.bytes;
    }
    EXPECT_EQ(lengths, c.lengths) << c.what;
    std::string expected = c.text;
    if (size_t at = expected.find(value); at != std::string::npos) expected.replace(at, 1, "vvvv");
    EXPECT_EQ(bytes, expected) << c.what;
  }
}

TEST(SettingsBlob, TheWrapperRefusesSettingsThatAreMissingCutOrDamaged) {
  const std::string whole = settings_blob(demo_settings());
  ASSERT_TRUE(taken(whole, whole.size()));
  // Each entry's offset and length stand at 16 + 8 * entry and 4 bytes after.
  size_t last_at = 16 + 8 * (carried_plain_entry_count - 1);
  struct Case {
    const char* what;
    void (*spoil)(std::string* blob, size_t* size);
  };
  const Case cases[] = {
      {"cut short by one byte", [](std::string*, size_t* size) { --*size; }},
      {"only the head",
       [](std::string*, size_t* size) {
         *size = carried_settings_head_size(carried_plain_entry_count);
       }},
      {"less than a head", [](std::string*, size_t* size) { *size = 12; }},
      // The settings of the layout before, which carried the whole script.
      {"the magic of another layout", [](std::string* blob, size_t*) { (*blob)[5] = '1'; }},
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
    std::string blob = whole;
    size_t size = blob.size();
    c.spoil(&blob, &size);
    EXPECT_FALSE(taken(blob, size)) << c.what;
  }
  // The script's values, the last entry, with one value fewer (the entry ends at the NUL of
  // the one before the last) and with one more (the first NUL of the padding taken in).
  size_t values_at = u32_at(whole, last_at);
  size_t values_length = u32_at(whole, last_at + 4);
  ASSERT_LT(values_at + values_length + 1, whole.size()) << "no padding after the values";
  std::string fewer = whole;
  put_u32(&fewer, last_at + 4, whole.rfind('\0', values_at + values_length - 1) - values_at);
  EXPECT_FALSE(taken(fewer, fewer.size())) << "a script value fewer";
  std::string more = whole;
  put_u32(&more, last_at + 4, values_length + 1);
  EXPECT_FALSE(taken(more, more.size())) << "a script value more";
  CarriedValues values{};
  EXPECT_FALSE(take_carried_settings(nullptr, 0, &values)) << "no settings at all";
}

TEST(SettingsBlob, TheLargestSectionAStampedWrapperTakesIsEnoughForTheLongestLists) {
  // The longest variable Windows allows, 32,767 UTF-16 units, of three-byte characters: as the
  // executable list in both forms, the script's value.
  WrapperSettings s = demo_settings();
  s.exe_dirs.clear();
  std::string dir = "/";
  while (dir.size() < 32767 * 3 / 4) dir += "\xe6\x97\xa5";
  for (int i = 0; i < 4; ++i) s.exe_dirs.push_back(on_z(dir));
  std::string blob = settings_blob(s);
  EXPECT_LE(blob.size(), section_size_limit);
}

}  // namespace
