// The table of the wrapper's messages against what reads it: the README's lists are written from
// it, and each line is written where its label says.
#include "support/messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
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

// The name of the function whose definition is the last one that begins before line: a
// definition's first line begins at the margin and holds the "(" after its name.
std::string function_around(const std::vector<std::string>& lines, size_t line) {
  static const std::regex head(R"(^[A-Za-z\[][^(]*?([A-Za-z_][A-Za-z_0-9]*)\()");
  for (size_t i = line + 1; i-- > 0;) {
    std::smatch match;
    if (lines[i].rfind("//", 0) != 0 && std::regex_search(lines[i], match, head)) return match[1];
  }
  return "";
}

struct Use {
  std::string file;
  size_t line;
  std::string function;
};

// Every call's use of each message, by the message's name in the enum.
std::map<std::string, std::vector<Use>> uses_in_the_sources() {
  static const std::regex use(R"((trace|fatal)_text\(Message::([a-z_0-9]+)\))");
  std::map<std::string, std::vector<Use>> uses;
  std::stringstream list(file_text(QN_WRAPPER_SOURCES));
  for (std::string file; std::getline(list, file);) {
    std::stringstream text(file_text(std::string(QN_SOURCE_ROOT) + "/" + file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (std::sregex_iterator at(lines[i].begin(), lines[i].end(), use), end; at != end; ++at) {
        uses[(*at)[2]].push_back({file, i + 1, function_around(lines, i)});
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
  static const std::regex name(R"(^  ([a-z_0-9]+),$)");
  std::stringstream body(header.substr(from, header.find("};", from) - from));
  for (std::string line; std::getline(body, line);) {
    std::smatch match;
    if (std::regex_match(line, match, name)) names.push_back(match[1]);
  }
  return names;
}

// "(main)" stands for the wrapper's main, which run_wrapper and run_target_program take in turn.
TEST(Messages, EachIsWrittenWhereItsLabelSays) {
  std::vector<std::string> names = message_names();
  ASSERT_EQ(names.size(), static_cast<size_t>(Message::count));
  std::map<std::string, std::vector<Use>> uses = uses_in_the_sources();
  static const std::regex label(R"(^\(([a-z_0-9]+)\))");
  for (size_t i = 0; i < names.size(); ++i) {
    const MessageRow& row = message_table[i];
    SCOPED_TRACE(names[i] + ": " + row.text);
    EXPECT_FALSE(uses[names[i]].empty()) << "no call writes it";
    std::cmatch match;
    if (!std::regex_search(row.text, match, label)) continue;
    for (const Use& use : uses[names[i]]) {
      bool main_step = match[1] == "main" &&
                       (use.function == "run_wrapper" || use.function == "run_target_program");
      EXPECT_TRUE(use.function == match[1] || main_step)
          << use.file << ":" << use.line << " writes it in " << use.function;
    }
  }
}

}  // namespace
