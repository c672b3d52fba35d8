#include "tests/support/message_lines.h"

#include <string.h>

// The end of the conversion that begins at the "%" at, as printf reads one: flags, width,
// precision, length and the conversion's letter.
static const char* conversion_end(const char* at) {
  ++at;
  at += strspn(at, "-+ #0");
  at += strspn(at, "0123456789*");
  if (*at == '.') at += 1 + strspn(at + 1, "0123456789*");
  at += strspn(at, "hlLzjt");
  return *at == '\0' ? at : at + 1;
}

std::string message_line(Message message, const std::vector<std::string>& values) {
  const char* text = message_table[static_cast<size_t>(message)].text;
  std::string line;
  size_t next = 0;
  for (const char* at = text; *at != '\0';) {
    if (at[0] == '%' && at[1] == '%') {
      line += '%';
      at += 2;
    } else if (at[0] == '%') {
      if (next < values.size()) line += values[next];
      ++next;
      at = conversion_end(at);
    } else {
      line += *at++;
    }
  }
  return line;
}
