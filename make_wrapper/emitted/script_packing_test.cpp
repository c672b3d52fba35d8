// The packing of the script's fixed text at make-wrapper's build and the wrapper's unpacking of
// it: the two sides of one format.
#include "make_wrapper/emitted/script_packing.h"

#include <gtest/gtest.h>

#include <string>

#include "script/wrapper_script.h"
#include "script/wrapper_script_text.h"

namespace {

std::string unpacked(const std::string& packed, size_t text_size) {
  // One byte more than the text, for the NUL. The filler is not NUL, so a missing one shows.
  std::string text(text_size + 1, '\x7f');
  unpack_script_text(packed.data(), packed.size(), text.data());
  return text;
}

TEST(ScriptPacking, UnpacksToTheTextAndItsNul) {
  std::string spread;  // A repeat further back than one byte of distance reaches.
  for (int i = 0; i < 400; ++i) spread += static_cast<char>('!' + i % 90);
  spread += "0123456789";
  // These 300 bytes stand whole 320 and 410 bytes back; from 230 back only 220 match before the
  // digits break the cycle of 90.
  spread += spread.substr(0, 300);
  struct Case {
    const char* what;
    std::string text;
    size_t packed_at_most;
  };
  const Case cases[] = {
      {"no repeat", "abc\ndef\n", 8},
      {"a run that overlaps what it copies", std::string(100, ' ') + "\n", 5},
      {"runs longer than one reference takes", std::string(1000, 'x') + "\n", 30},
      {"repeats of three bytes, shorter than a reference", "abcXabcYabcZ\n", 13},
      {"a repeat more than 255 bytes back", spread, 713},
      {"marks of values", "a\001b\002\nabcdef\001b\002\n", 20},
  };
  for (const Case& c : cases) {
    std::string packed = packed_script_text(c.text);
    // The round trip alone would pass a packer that never refers back. Where no run reaches 4
    // bytes the limit is the text's own size, so a plain byte may cost no more than itself.
    EXPECT_LE(packed.size(), c.packed_at_most) << c.what;
    EXPECT_EQ(unpacked(packed, c.text.size()), c.text + '\0') << c.what;
  }
}

TEST(ScriptPacking, MarksEachValueAndRefusesWhatTheMarksNeed) {
  std::string text;
  EXPECT_FALSE(marked_script_text("# @PROGRAM_NAME@ x@@ \"$@\" @LIB_SEARCH_LIST@\n", &text));
  // A mark is one control byte, here 1 and 7, which is why a template that already holds \001 is
  // refused below.
  EXPECT_EQ(text, "# \001 x@@ \"$@\" \007\n");
  for (const auto& [refused, problem] :
       {std::pair{"x @NO_SUCH@\n", "the script template names an unknown value @NO_SUCH@"},
        {"mark\001\n", "the script template must hold only printable ASCII and line feeds"}}) {
    std::string untouched = "untouched";
    EXPECT_EQ(marked_script_text(refused, &untouched).message, problem);
    EXPECT_EQ(untouched, "untouched");
  }
}

}  // namespace
