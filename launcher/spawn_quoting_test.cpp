#include "launcher/spawn_quoting.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/command_lines.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own query; g++ ships the library but not the header that declares it.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

namespace {

TEST(SpawnQuotingSets, HoldExactlyTheBytesThatNeedCare) {
  EXPECT_EQ(strlen(spawn_special_chars), 34u);
  EXPECT_EQ(strlen(spawn_space_chars), 32u);
  for (int byte = 1; byte <= 0xFF; ++byte) {
    bool space = byte <= 0x20;
    bool special = space || byte == '"' || byte == '\\';
    EXPECT_EQ(strchr(spawn_space_chars, byte) != nullptr, space) << "byte " << byte;
    EXPECT_EQ(strchr(spawn_special_chars, byte) != nullptr, special) << "byte " << byte;
  }
  EXPECT_STREQ(spawn_empty_argument, "\"\"");
}

enum class Slot { shared, fresh };

struct QuoteCase {
  const char* argument;
  const char* quoted;
  Slot slot;
};

const QuoteCase kQuoteCases[] = {
    {"hello", "hello", Slot::shared},
    {"a b", "\"a b\"", Slot::fresh},
    {"say\"hi", "say\\\"hi", Slot::fresh},
    {"a\\b", "a\\b", Slot::fresh},
    {"a b\\", "\"a b\\\\\"", Slot::fresh},
    {"", "\"\"", Slot::fresh},
    {"a\\\"b", "a\\\\\\\"b", Slot::fresh},
    {"\"", "\\\"", Slot::fresh},
    {"dir\\", "dir\\", Slot::fresh},
    {"a\tb", "\"a\tb\"", Slot::fresh},
    {"x\\\\\"y z", "\"x\\\\\\\\\\\"y z\"", Slot::fresh},
    // Further edges: blanks only, control bytes, quotes without blanks, bytes above 0x7E.
    {"   ", "\"   \"", Slot::fresh},
    {"a\nb\x01", "\"a\nb\x01\"", Slot::fresh},
    {"\\\\\"\"", "\\\\\\\\\\\"\\\"", Slot::fresh},
    {"\x7f\x80\xa0\xff", "\x7f\x80\xa0\xff", Slot::shared},
    {"\x81\\\"", "\x81\\\\\\\"", Slot::fresh},  // 0x5C counts as a backslash wherever it stands
};

TEST(QuoteSpawnArgs, RewritesEachArgumentByItsBytes) {
  for (const QuoteCase& c : kQuoteCases) {
    const char* argv[] = {c.argument, nullptr};
    const char** quoted = quote_spawn_args(argv);
    ASSERT_NE(quoted[0], nullptr);
    EXPECT_STREQ(quoted[0], c.quoted) << "argument: " << c.argument;
    EXPECT_EQ(strlen(quoted[0]), strlen(c.quoted)) << "argument: " << c.argument;
    EXPECT_EQ(quoted[0] == c.argument, c.slot == Slot::shared) << "argument: " << c.argument;
    EXPECT_EQ(quoted[1], nullptr);
    free_quoted_vector(quoted, argv);
  }
}

TEST(QuoteSpawnArgs, GivesEveryEmptyArgumentAFreshReplacement) {
  const char first[] = "";
  const char second[] = "";
  const char* argv[] = {first, second, nullptr};
  const char** quoted = quote_spawn_args(argv);
  EXPECT_NE(quoted[0], spawn_empty_argument);
  EXPECT_NE(quoted[0], quoted[1]);
  EXPECT_STREQ(quoted[1], "\"\"");
  free_quoted_vector(quoted, argv);
}

// The sanitizer's allocator knows the size each block was asked for, which shows that the length
// is measured exactly before the one allocation; other builds cannot see it.
TEST(QuoteSpawnArgs, AllocatesEachRewrittenFormToItsExactLength) {
#if defined(__SANITIZE_ADDRESS__)
  ArgumentVector arguments;
  for (const QuoteCase& c : kQuoteCases) arguments.push_back(c.argument);
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) arguments.push_back(random_argument(random, 40));
  std::vector<const char*> argv = pointer_vector(arguments);
  const char** quoted = quote_spawn_args(argv.data());
  EXPECT_EQ(__sanitizer_get_allocated_size(quoted), argv.size() * sizeof(char*));
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (quoted[i] == argv[i]) continue;
    EXPECT_EQ(__sanitizer_get_allocated_size(quoted[i]), strlen(quoted[i]) + 1)
        << describe_bytes({arguments[i]});
  }
  free_quoted_vector(quoted, argv.data());
#else
  GTEST_SKIP() << "needs AddressSanitizer's allocator to see block sizes";
#endif
}

TEST(QuoteSpawnArgs, EmptyVectorGivesAFreshVectorHoldingOnlyTheTerminator) {
  const char* argv[] = {nullptr};
  const char** quoted = quote_spawn_args(argv);
  ASSERT_NE(quoted, nullptr);
  EXPECT_NE(static_cast<const void*>(quoted), static_cast<const void*>(argv));
  EXPECT_EQ(quoted[0], nullptr);
  free(quoted);
}

TEST(QuoteSpawnArgs, KeepsCountAndOrderSharesUntouchedStringsAndLeavesTheInputAlone) {
  const ArgumentVector arguments = {
      "C:/build/.libs/demo roster.exe", "", "plain", "a b", "say\"hi", "dir\\", "\x80\xff", "-v"};
  ArgumentVector strings = arguments;  // the vector under test points into these
  std::vector<const char*> argv = pointer_vector(strings);
  const std::vector<const char*> slots_before = argv;

  const char** quoted = quote_spawn_args(argv.data());

  EXPECT_EQ(argv, slots_before);
  EXPECT_EQ(strings, arguments);
  const std::vector<bool> shared = {false, false, true, false, false, false, true, true};
  for (size_t i = 0; i < arguments.size(); ++i) {
    ASSERT_NE(quoted[i], nullptr) << "slot " << i;
    EXPECT_EQ(quoted[i] == argv[i], shared[i]) << "slot " << i;
  }
  EXPECT_EQ(quoted[arguments.size()], nullptr);
  EXPECT_EQ(split_command_line(join_with_blanks(quoted)), arguments);
  free_quoted_vector(quoted, argv.data());
}

struct SplitCase {
  const char* line;
  ArgumentVector arguments;
};

// The reference reading stands in for the child's start-up on the host, so it is checked on its
// own against the rules first.
TEST(SplitCommandLine, ReadsLinesByTheRuntimeRules) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  a  ", {"a"}},
      {"\"a b\"", {"a b"}},
      {"\"\" x", {"", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"a\tb", {"a\tb"}},                   // an unclosed stretch runs to the end
      {"a\\\\\\\"b", {"a\\\"b"}},             // three backslashes and a quote: one and a quote
      {"a\\\\\"b c\"", {"a\\b c"}},           // two and a quote: one, and the quote opens a stretch
      {"a\\b\\\\ c\\", {"a\\b\\\\", "c\\"}},  // backslashes before anything else stay as they are
      {"\\\"", {"\""}},
      {"a\nb", {"a\nb"}},  // only blanks and tabs separate
      // Read apart from msvcrt on purpose (command_lines.h).
      {"\"a\"\"b c\"", {"ab c"}},                 // msvcrt: a"b c
      {"\"C:\\a b\\\\\" x", {"C:\\a b\\", "x"}},  // as argv[0], Windows' msvcrt: C:\a b\\ and x
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split_command_line(c.line), c.arguments) << "line: " << c.line;
  }
}

// msvcrt on Windows reads the program name by quotes alone (command_lines.h), so in slot 0 the
// quoting must never write a backslash before a double quote for any path a program can have.
TEST(QuoteSpawnArgs, WritesNoBackslashBeforeAQuoteIntoAProgramName) {
  std::mt19937 random(11);
  for (int n = 0; n < 20000; ++n) {
    const std::string name = random_program_name(random, 40);
    const char* argv[] = {name.c_str(), nullptr};
    const char** quoted = quote_spawn_args(argv);
    ASSERT_EQ(strstr(quoted[0], "\\\""), nullptr) << describe_bytes({name});
    free_quoted_vector(quoted, argv);
  }
}

// Every vector of two arguments, each up to three bytes drawn from the bytes that the rules treat
// apart, survives the joining and the splitting.
TEST(QuoteSpawnArgs, EverySmallVectorSurvivesJoiningAndSplitting) {
  const std::string alphabet = "a\"\\ \t";
  ArgumentVector pieces = {""};
  for (size_t begin = 0, length = 1; length <= 3; ++length) {
    size_t end = pieces.size();
    for (size_t i = begin; i < end; ++i) {
      for (char c : alphabet) pieces.push_back(pieces[i] + c);
    }
    begin = end;
  }
  for (const std::string& first : pieces) {
    for (const std::string& second : pieces) {
      const ArgumentVector arguments = {first, second};
      std::vector<const char*> argv = pointer_vector(arguments);
      const char** quoted = quote_spawn_args(argv.data());
      ASSERT_EQ(split_command_line(join_with_blanks(quoted)), arguments)
          << describe_bytes(arguments);
      free_quoted_vector(quoted, argv.data());
    }
  }
}

TEST(QuoteSpawnArgs, RandomVectorsSurviveJoiningAndSplitting) {
  const unsigned seed = 20261222;
  std::mt19937 random(seed);
  for (int n = 0; n < 20000; ++n) {
    const ArgumentVector arguments = random_argument_vector(random, 6, 24);
    std::vector<const char*> argv = pointer_vector(arguments);
    const char** quoted = quote_spawn_args(argv.data());
    for (size_t i = 0; i < arguments.size(); ++i) {
      bool needs_nothing =
          !arguments[i].empty() && strpbrk(argv[i], spawn_special_chars) == nullptr;
      ASSERT_EQ(quoted[i] == argv[i], needs_nothing)
          << "seed " << seed << ", vector " << n << ", slot " << i;
    }
    ASSERT_EQ(split_command_line(join_with_blanks(quoted)), arguments)
        << "seed " << seed << ", vector " << n << ": " << describe_bytes(arguments);
    free_quoted_vector(quoted, argv.data());
  }
}

}  // namespace
