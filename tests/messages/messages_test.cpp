// The table of the wrapper's messages against what reads it: the README's lists are written from
// it, and each line is written where its label says.
#include "support/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/messages/readme_messages.h"

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return text.str();
}

TEST(Messages, TheReadmeListsThemAsTheTableSays) {
  std::string readme = file_text(QN_README);
  std::optional<std::string> written = readme_with_message_lists(readme);
  ASSERT_TRUE(written) << "the README has no lists of messages";
  EXPECT_EQ(readme, *written)
      << "the README's lists of messages are not those of support/messages.h; write them with "
         "cmake --build --preset host --target readme_messages && "
         "build/host/tests/messages/readme_messages README.md";
}

// The texts are read by hand rather than by <regex>, which takes seconds to compile.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool starts_a_name(char c) { return is_letter(c) || c == '_'; }
bool is_name_char(char c) { return starts_a_name(c) || is_digit(c); }
// A letter of a message's name, or of a label's: a to z, 0 to 9 and _.
bool is_lower_name_char(char c) { return (c >= 'a' && c <= 'z') || is_digit(c) || c == '_'; }

// The name before the first "(" of a line that begins at the margin with a letter or "[", and
// after that first character; empty when there is none.
std::string defined_name(const std::string& line) {
  if (line.empty() || !(is_letter(line[0]) || line[0] == '[')) return "";
  size_t paren = line.find('(', 1);
  if (paren == std::string::npos) return "";
  size_t start = paren;
  while (start > 1 && is_name_char(line[start - 1])) --start;
  while (start < paren && !starts_a_name(line[start])) ++start;
  return line.substr(start, paren - start);
}

// The name of the function whose definition is the last one that begins before line: a
// definition's first line begins at the margin and holds the "(" after its name.
std::string function_around(const std::vector<std::string>& lines, size_t line) {
  for (size_t i = line + 1; i-- > 0;) {
    if (lines[i].rfind("//", 0) == 0) continue;
    std::string name = defined_name(lines[i]);
    if (!name.empty()) return name;
  }
  return "";
}

// The length of the run of name characters at text[from], which a ")" ends (0 when none does).
size_t name_before_paren(const std::string& text, size_t from) {
  size_t end = from;
  while (end < text.size() && is_lower_name_char(text[end])) ++end;
  return end > from && end < text.size() && text[end] == ')' ? end - from : 0;
}

struct Use {
  std::string file;
  size_t line;
  std::string function;
};

// Every call's use of each message, by the message's name in the enum.
std::map<std::string, std::vector<Use>> uses_in_the_sources() {
  const std::string call = "_text(Message::";
  std::map<std::string, std::vector<Use>> uses;
  std::stringstream list(file_text(QN_WRAPPER_SOURCES));
  for (std::string file; std::getline(list, file);) {
    std::stringstream text(file_text(std::string(QN_SOURCE_ROOT) + "/" + file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Each "trace_text(Message::NAME)" and "fatal_text(Message::NAME)".
      const std::string& text = lines[i];
      for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        std::string kind = at >= 5 ? text.substr(at - 5, 5) : "";
        size_t length = name_before_paren(text, at + call.size());
        if ((kind != "trace" && kind != "fatal") || length == 0) continue;
        uses[text.substr(at + call.size(), length)].push_back(
            {file, i + 1, function_around(lines, i)});
      }
    }
  }
  return uses;
}

// The names as the enum spells them, in its order.
std::vector<std::string> message_names() {
  std::string header = file_text(std::string(QN_SOURCE_ROOT) + "/support/messages.h");
  size_t from = header.find("enum class Message {");
  std::vector<std::string> names;
  std::stringstream body(header.substr(from, header.find("};", from) - from));
  // Each line "  NAME,".
  for (std::string line; std::getline(body, line);) {
    if (line.rfind("  ", 0) == 0 && line.size() > 3 && line.back() == ',' &&
        std::all_of(line.begin() + 2, line.end() - 1, is_lower_name_char)) {
      names.push_back(line.substr(2, line.size() - 3));
    }
  }
  return names;
}

// "(main)" stands for the wrapper's main, which run_wrapper and run_target_program take in turn.
TEST(Messages, EachIsWrittenWhereItsLabelSays) {
  std::vector<std::string> names = message_names();
  ASSERT_EQ(names.size(), static_cast<size_t>(Message::count));
  std::map<std::string, std::vector<Use>> uses = uses_in_the_sources();
  for (size_t i = 0; i < names.size(); ++i) {
    const MessageRow& row = message_table[i];
    SCOPED_TRACE(names[i] + ": " + row.text);
    EXPECT_FALSE(uses[names[i]].empty()) << "no call writes it";
    // The label, "(NAME)" at the start of the text.
    const std::string text = row.text;
    size_t length = text.rfind("(", 0) == 0 ? name_before_paren(text, 1) : 0;
    if (length == 0) continue;
    const std::string label = text.substr(1, length);
    for (const Use& use : uses[names[i]]) {
      bool main_step = label == "main" &&
                       (use.function == "run_wrapper" || use.function == "run_target_program");
      EXPECT_TRUE(use.function == label || main_step)
          << use.file << ":" << use.line << " writes it in " << use.function;
    }
  }
}

}  // namespace
