/*
 * Turns a command line back into arguments and draws random arguments whose bytes strain that
 * reading. split_command_line walks the line once, keeping two flags, and leaves each run of
 * backslashes to take_backslashes. The random functions share one generator and build on each
 * other, so the number and order of their draws decide what a seed yields.
 */
#include "tests/support/command_lines.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// Takes the run of backslashes at line[at] and what follows it; yields the position after them.
size_t take_backslashes(const std::string& line, size_t at, std::string& argument) {
  size_t end = line.find_first_not_of('\\', at);
  if (end == std::string::npos) end = line.size();
  size_t run = end - at;
  // Before anything but a double quote the whole run is literal, so a\\b keeps both of its
  // backslashes.
  if (end == line.size() || line[end] != '"') {
    argument.append(run, '\\');
    return end;
  }
  // Three backslashes and a quote give one backslash and a plain quote, both consumed here; two
  // give one backslash and leave the quote for the caller to toggle on.
  argument.append(run / 2, '\\');
  if (run % 2 == 0) return end;  // the quote that follows opens or closes a stretch
  argument += '"';
  return end + 1;
}

// mt19937 is specified to the bit, and plain modulo keeps the choice free of the library's
// distributions, so a seed gives the same vectors with every compiler.
size_t pick(std::mt19937& random, size_t count) { return random() % count; }

}  // namespace

ArgumentVector split_command_line(const std::string& line) {
  ArgumentVector arguments;
  std::string argument;
  // Kept apart from argument.empty(), so that a "" b gives three arguments, the middle one empty,
  // while a run of blanks gives none.
  bool in_argument = false;
  bool quoted = false;
  size_t at = 0;
  while (at < line.size()) {
    char c = line[at];
    if (!quoted && is_separator(c)) {
      if (in_argument) arguments.push_back(argument);
      argument.clear();
      in_argument = false;
      ++at;
      continue;
    }
    in_argument = true;
    if (c == '\\') {
      at = take_backslashes(line, at, argument);
    } else if (c == '"') {
      quoted = !quoted;
      ++at;
    } else {
      argument += c;
      ++at;
    }
  }
  if (in_argument) arguments.push_back(argument);
  return arguments;
}

std::string join_with_blanks(const char* const* argv) {
  std::string line;
  for (size_t i = 0; argv[i] != nullptr; ++i) {
    if (i > 0) line += ' ';
    line += argv[i];
  }
  return line;
}

std::vector<const char*> pointer_vector(const ArgumentVector& arguments) {
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  return pointers;
}

void free_quoted_vector(const char** quoted, const char* const* argv) {
  for (size_t i = 0; quoted[i] != nullptr; ++i) {
    // A slot is compared with argv's slot of the same index, so the two vectors must run in step.
    if (quoted[i] != argv[i]) free(const_cast<char*>(quoted[i]));
  }
  free(quoted);
}

std::string random_argument(std::mt19937& random, size_t max_length) {
  static const char kAwkward[] = {'"', '\\', ' ', '\t', '\n'};
  std::string argument;
  if (pick(random, 8) == 0) return argument;
  // The + 1 lets max_length itself come up and keeps pick's divisor above zero when max_length is
  // 0.
  size_t length = pick(random, max_length + 1);
  while (argument.size() < length) {
    size_t kind = pick(random, 8);
    if (kind == 0) {
      argument.append(1 + pick(random, 5), '\\');
    } else if (kind <= 3) {
      argument += kAwkward[pick(random, sizeof kAwkward)];
    } else {
      argument += static_cast<char>(1 + pick(random, 255));
    }
  }
  argument.resize(length);  // a run of backslashes may have gone past it
  return argument;
}

std::string random_program_name(std::mt19937& random, size_t max_length) {
  std::string name = random_argument(random, max_length);
  // Quotes go first: from a\" this leaves a\, whose backslash the loop then drops. In the other
  // order it would stay.
  std::erase(name, '"');
  while (!name.empty() && name.back() == '\\') name.pop_back();
  return name;
}

ArgumentVector random_argument_vector(std::mt19937& random, size_t max_count, size_t max_length) {
  // max_count must be at least 1, since pick divides by it.
  ArgumentVector arguments(1 + pick(random, max_count));
  for (std::string& argument : arguments) argument = random_argument(random, max_length);
  return arguments;
}

std::string describe_bytes(const ArgumentVector& arguments) {
  std::string text = "[";
  for (size_t i = 0; i < arguments.size(); ++i) {
    text += i == 0 ? "\"" : ", \"";
    for (size_t k = 0; k < arguments[i].size(); ++k) {
      char hex[4];
      // Without the cast a signed char of 0xff would print as ffffffff, cut to fff by the buffer.
      snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(arguments[i][k]));
      if (k > 0) text += ' ';
      text += hex;
    }
    text += '"';
  }
  return text + "]";
}
