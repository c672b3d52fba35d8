// Writes the README's lists of the wrapper's messages afresh from support/messages.h.
// usage: readme_messages README.md
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/messages/readme_messages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: readme_messages README.md\n");
    return 2;
  }
  // Binary mode keeps line ends as they are, and a mark followed by CRLF does not match.
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::optional<std::string> written = readme_with_message_lists(text.str());
  if (!in || !written) {
    fprintf(stderr, "readme_messages: %s holds no lists of messages to write\n", argv[1]);
    return 1;
  }
  // Truncating waits until here because source and target are one file: a failed read or missing
  // mark has already returned 1.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << *written;
  return out.good() ? 0 : 1;
}
