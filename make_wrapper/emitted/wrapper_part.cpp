#include "make_wrapper/emitted/wrapper_part.h"

#include "settings_format/settings_format.h"

std::string cpp_string_literal(const std::string& text) {
  std::string literal = "\"";
  for (unsigned char c : text) {
    // A "?" escaped ends every trigraph ("??/" would be a backslash under -trigraphs or an
    // ISO standard before C++17, "??=" a "#"), whatever follows it.
    if (c == '"' || c == '\\' || c == '?') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c == '\n') {
      literal += "\\n";
    } else if (c < 0x20 || c > 0x7e) {
      // An octal escape never swallows the digits that follow it, unlike a hex one.
      literal += '\\';
      literal += static_cast<char>('0' + (c >> 6));
      literal += static_cast<char>('0' + ((c >> 3) & 7));
      literal += static_cast<char>('0' + (c & 7));
    } else {
      literal += static_cast<char>(c);
    }
  }
  return literal + "\"";
}

std::string wrapper_source_path(const std::string& program_name) {
  return ".libs/qn-" + program_name + ".cpp";
}

std::string wrapper_source_name(const std::string& program_name) {
  return "./" + wrapper_source_path(program_name);
}

namespace {

// The bytes of a literal line: up to and with a NUL or a line feed, or this many bytes.
constexpr size_t literal_line_limit = 64;

// blob as adjacent literals, a line of the source for each text line and each NUL-ended value,
// without the NULs at its end, which the array's size gives.
std::string blob_literal_lines(const std::string& blob) {
  std::string lines;
  size_t end = blob.find_last_not_of('\0') + 1;
  size_t at = 0;
  while (at < end) {
    size_t next = at;
    while (next < end && next - at < literal_line_limit) {
      char c = blob[next++];
      if (c == '\0' || c == '\n') break;
    }
    lines += "\n    " + cpp_string_literal(blob.substr(at, next - at));
    at = next;
  }
  return lines;
}

}  // namespace

std::string wrapper_part_definitions(const std::string& blob) {
  return "// This wrapper's settings and script, the bytes that make-wrapper stamps into a prebuilt\n"
         "// wrapper, as an array in the section where a stamped wrapper carries them. Data only;\n"
         "// nothing refers to it by name, so a link keeps it by -Wl,--require-defined=qn_settings.\n"
         "extern const unsigned char qn_settings[] __asm__(\"qn_settings\");\n"
         "[[gnu::section(\"" +
         std::string(settings_section_name) + "\")]] alignas(" +
         std::to_string(settings_alignment) + ") const unsigned char qn_settings[" +
         std::to_string(blob.size()) + "] =" + blob_literal_lines(blob) +
         ";\n"
         "// The host's stand-in has no section table to find them by their size.\n"
         "extern const unsigned long qn_settings_size __asm__(\"qn_settings_size\");\n"
         "const unsigned long qn_settings_size = sizeof qn_settings;\n";
}
