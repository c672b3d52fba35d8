// The child's side of the spawn quoting, for its tests, the round trip and the fuzzer: the child's
// reading of its command line, written from the runtime's documented rules, and random argument
// vectors that lean towards the bytes those rules care about.
#pragma once

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

using ArgumentVector = std::vector<std::string>;

// Splits line as the child's start-up does: blanks and tabs outside a quoted stretch separate
// arguments; an unescaped double quote opens or closes a stretch and is dropped; k backslashes
// before a double quote give k / 2 backslashes, and when k is odd the quote is a plain character;
// other backslashes are plain characters.
//
// It reads two forms apart from msvcrt on purpose: it keeps to the rules above, which the quoting
// is written against, so that the quoting can never come to lean on either form.
// - Two double quotes inside a quoted stretch: msvcrt reads them as one plain double quote and
//   stays in the stretch ("a""b c" is a"b c there); here the first closes the stretch and the
//   second opens it again (ab c).
// - The program name, argv[0]: msvcrt on Windows reads it by quotes alone, with no backslash
//   escapes, up to the first blank or tab outside quotes (Wine's msvcrt reads it as any other
//   argument); here it is read as any other argument. The two differ only where backslashes
//   stand before a double quote, which the quoting writes into a name only when the name holds a
//   double quote or, surrounded, ends in a backslash: never for the path of a program.
// The round trip through the real runtime has a case for each.
//
// The host's stand-in for the spawn call reads by the same rules, forms apart included, with a
// reader of its own (runtime_take_argument in platform/runtime_posix.cpp): the seam includes
// nothing of the tests, and this one serves the Windows build's tests too. The two read every
// line alike; the stand-in's host test holds them to it.
ArgumentVector split_command_line(const std::string& line);

// The tests' one writing of an argument for that reading, of bytes or of UTF-16 units, apart from
// the wrapper's quoting (spawn_quoting.h), which it checks: surrounded when it holds a blank or
// tab or is empty; n backslashes before a double quote become 2n + 1 and the quote is escaped; n
// backslashes before the closing quote become 2n; any other backslash stands as it is.
template <typename Text>
Text quoted_argument(const Text& argument) {
  using Unit = typename Text::value_type;
  const Unit quote = '"';
  const Unit backslash = '\\';
  const Text blanks = {Unit(' '), Unit('\t')};
  bool surround = argument.empty() || argument.find_first_of(blanks) != Text::npos;
  Text line;
  if (surround) line += quote;
  size_t backslashes = 0;
  for (Unit unit : argument) {
    if (unit == backslash) {
      ++backslashes;
      continue;
    }
    line.append(unit == quote ? 2 * backslashes + 1 : backslashes, backslash);
    backslashes = 0;
    line += unit;
  }
  line.append(surround ? 2 * backslashes : backslashes, backslash);
  if (surround) line += quote;
  return line;
}

// What the spawn call makes of argv: its strings joined with single blanks.
std::string join_with_blanks(const char* const* argv);

// A null-terminated vector of pointers into arguments, which must outlive it.
std::vector<const char*> pointer_vector(const ArgumentVector& arguments);

// Frees the slots of quoted that are not argv's own strings, then quoted itself.
void free_quoted_vector(const char** quoted, const char* const* argv);

// Up to max_length bytes from 0x01 to 0xFF, about half of them double quotes, backslashes (often
// in runs), blanks, tabs and line feeds; empty about one time in eight.
std::string random_argument(std::mt19937& random, size_t max_length);

// A random argument that could be the path of a program, as slot 0 always is: no double quote
// (no file name holds one) and no backslash at the end.
std::string random_program_name(std::mt19937& random, size_t max_length);

// One to max_count random arguments.
ArgumentVector random_argument_vector(std::mt19937& random, size_t max_count, size_t max_length);

// The arguments in hexadecimal, for failure messages: ["22 5c", ""].
std::string describe_bytes(const ArgumentVector& arguments);
