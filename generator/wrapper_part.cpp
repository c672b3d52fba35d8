#include "generator/wrapper_part.h"

#include <algorithm>

#include "generator/search_lists.h"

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

// No write carries more than this many bytes, so a long line goes out in several pieces.
constexpr size_t script_piece_limit = 79;

std::vector<unsigned char> script_piece_lengths(const std::string& script) {
  std::vector<unsigned char> lengths;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    size_t line_length = (end == std::string::npos ? script.size() : end + 1) - at;
    at += line_length;
    if (line_length == 1 && script[at - 1] == '\n') {
      lengths.push_back(0);
      continue;
    }
    for (size_t piece = 0; piece < line_length; piece += script_piece_limit) {
      lengths.push_back(
          static_cast<unsigned char>(std::min(script_piece_limit, line_length - piece)));
    }
  }
  return lengths;
}

std::string wrapper_source_path(const std::string& program_name) {
  return ".libs/qn-" + program_name + ".cpp";
}

std::string wrapper_source_name(const std::string& program_name) {
  return "./" + wrapper_source_path(program_name);
}

namespace {

// The script as one literal, a line of the source for each of its lines.
std::string script_text_literal(const std::string& script) {
  std::string literal;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = std::min(script.find('\n', at), script.size() - 1) + 1;
    literal += "\n    " + cpp_string_literal(script.substr(at, end - at));
    at = end;
  }
  return literal;
}

std::string piece_lengths_initializer(const std::vector<unsigned char>& lengths) {
  std::string initializer;
  for (size_t i = 0; i < lengths.size(); ++i) {
    initializer += i % 20 == 0 ? "\n    " : " ";
    initializer += std::to_string(lengths[i]) + ",";
  }
  return initializer;
}

}  // namespace

std::string wrapper_part_definitions(const WrapperSettings& s, const std::string& script) {
  std::string exe_list = windows_search_list(s.exe_dirs);
  std::string lib_list = windows_search_list({s.lib_dir});
  std::string banner = "quarnel wrapper (Pellux quarnel) " + s.quarnel_version + "\n";
  std::vector<unsigned char> lengths = script_piece_lengths(script);
  return "const char wrapper_source_file[] = " +
         cpp_string_literal(wrapper_source_name(s.program_name)) +
         ";\n"
         "\n"
         "const char target_program[] = " +
         cpp_string_literal(s.target_program) +
         ";\n"
         "const char exe_path_var[] = \"PATH\";\n"
         "const char exe_path_value[] = " +
         cpp_string_literal(exe_list) +
         ";\n"
         "const char lib_path_var[] = \"PATH\";\n"
         "const char lib_path_value[] = " +
         cpp_string_literal(lib_list) +
         ";\n"
         "// Writable, so that it lies in the initialised data where the build tool looks for it.\n"
         "[[gnu::used]] char exe_marker[] = \"%%%MAGIC EXE variable%%%\";\n"
         "const char wrapper_banner[] = " +
         cpp_string_literal(banner) +
         ";\n"
         "\n"
         "const char wrapper_script_text[] =" +
         script_text_literal(script) +
         ";\n"
         "const unsigned char wrapper_script_pieces[] = {" +
         piece_lengths_initializer(lengths) +
         "\n};\n"
         "const unsigned wrapper_script_piece_count = sizeof wrapper_script_pieces;\n";
}
