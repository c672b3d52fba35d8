/*
 * Builds a Markdown table of the messages of each kind from message_table and puts it between that
 * kind's marks in a README's text. Both lists are written into one copy, returned only when both
 * pairs of marks were found, so no half-updated text comes out.
 */
#include "tests/messages/readme_messages.h"

#include <vector>

#include "tests/support/message_lines.h"

static const char* kind_name(MessageKind kind) {
  return kind == MessageKind::trace ? "trace" : "fatal";
}

// A fatal message as it stands on its line, with the word and the full stop fatal_error adds.
static std::string shown_line(const MessageRow& row) {
  std::vector<std::string> values;
  for (const char* value : row.shown) {
    if (value != nullptr) values.push_back(value);
  }
  std::string line = message_line(row.message, values);
  return row.kind == MessageKind::fatal ? "FATAL: " + line + "." : line;
}

std::string readme_message_list(MessageKind kind) {
  std::string list = "| message | what it says |\n|---|---|\n";
  for (const MessageRow& row : message_table) {
    if (row.kind == kind) list += "| `" + shown_line(row) + "` | " + row.says + " |\n";
  }
  return list;
}

std::optional<std::string> readme_with_message_lists(const std::string& readme) {
  std::string written = readme;
  for (MessageKind kind : {MessageKind::trace, MessageKind::fatal}) {
    const std::string begin = std::string("<!-- messages: ") + kind_name(kind) + " -->\n";
    const std::string end = "<!-- messages: end -->\n";
    size_t from = written.find(begin);
    if (from == written.npos) return std::nullopt;
    from += begin.size();
    // Both lists close with the same mark, so the search starts after this list's own opening one;
    // from 0 it could stop at an earlier list's end.
    size_t to = written.find(end, from);
    if (to == written.npos) return std::nullopt;
    written.replace(from, to - from, readme_message_list(kind));
  }
  return written;
}
