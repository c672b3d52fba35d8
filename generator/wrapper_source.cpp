/*
 * Checks the settings of one wrapper, fills its script template from them and writes the C++
 * definitions that carry the result as constants. The checks answer with an empty string or with
 * the first problem they find. settings_problem has to come first, because the later steps put
 * names into the script and the source path without checking them again. The script that
 * fill_script_template returns is then the one to give to wrapper_part_definitions. No state is
 * kept between calls: everything passes through arguments, return values and the problem pointer.
 */
#include "generator/wrapper_source.h"

#include <algorithm>
#include <map>

#include "generator/utf8.h"

namespace {

// Each of these characters is plain to the shell, which is why values limited to them can go into
// the script unquoted.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '+' || c == '-';
}

// The cast matters where char is signed: there a byte such as 0xD0 is negative and would compare
// as less than 0x80.
bool is_beyond_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// A file name of the build tree: ASCII letters, digits and . _ + -, and any character beyond
// ASCII, whose UTF-8 the caller has checked.
bool is_plain_name(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_name_char(c) && !is_beyond_ascii(c)) return false;
  }
  return true;
}

// The test for c >= 0 keeps UTF-8 bytes out where char is signed, as they are negative and so
// below 0x20. NUL and 0x7F count as control characters, and so do tab and line feed; callers that
// allow a line feed test for it first.
bool is_control(char c) { return (c >= 0 && c < 0x20) || c == 0x7f; }

bool has_control(const std::string& text) {
  return std::any_of(text.begin(), text.end(), is_control);
}

// A directory of a search list: absolute, without control characters, and free of the list
// separators of either form and of backslashes, each of which would split it in two in one of
// the forms: a backslash is a separator in the Windows form, where the script's form has none.
std::string directory_problem(const std::string& option, const std::string& dir) {
  if (dir.empty() || dir[0] != '/')
    return option + " must be an absolute POSIX path: '" + dir + "'";
  if (has_control(dir)) return option + " holds a control character";
  if (dir.find_first_of(":;") != std::string::npos) {
    return option + " must not hold ':' or ';', which separate search-list entries: '" + dir + "'";
  }
  if (dir.find('\\') != std::string::npos) {
    return option +
           " must not hold a backslash, which the wrapper would take for a directory "
           "separator and the script would not: '" +
           dir + "'";
  }
  return "";
}

// Ignores the case of ASCII letters, so "demo.EXE" counts as well. A name that is just ".exe" also
// does.
bool ends_with_exe(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return ending == ".exe";
}

// Text placed between double quotes in the script: the four characters that stay active there
// get a backslash.
std::string shell_double_quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    // For example a$b becomes a\$b. Going byte by byte is harmless to UTF-8, since no byte of a
    // multi-byte character equals one of these four.
    if (c == '\\' || c == '"' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// Text placed between single quotes in the script.
std::string shell_single_quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so this closes the quoted text, adds an
      // escaped quote and opens it again: it's becomes it'\''s.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted;
}

// Puts a blank before each entry, the first included: "a" and "b" give " a b", and no entries give
// an empty string.
std::string deplib_list(const std::vector<std::string>& deplibs) {
  std::string list;
  for (const std::string& deplib : deplibs) list += " " + deplib;
  return list;
}

// The template is printable ASCII; only the build tree's own paths bring other characters into
// the script, as UTF-8.
std::string template_problem(const std::string& script_template) {
  for (char c : script_template) {
    if (c != '\n' && (is_control(c) || is_beyond_ascii(c))) {
      return "the script template must hold only printable ASCII and line feeds";
    }
  }
  return "";
}

// Looks at the filled script rather than the template, so it also catches what the inserted values
// bring in, such as a control character or invalid UTF-8.
std::string script_problem(const std::string& script) {
  if (script.empty() || script.back() != '\n') return "the script must end with a line feed";
  for (char c : script) {
    if (c != '\n' && is_control(c)) return "the script must hold no control character";
  }
  if (std::string problem = utf8_problem(script); !problem.empty()) {
    return "the script is not valid UTF-8: " + problem;
  }
  return "";
}

// The option and value of each setting that names something of the build tree, in the order in
// which they are checked.
std::vector<std::pair<std::string, std::string>> named_settings(const WrapperSettings& s) {
  // Pairs rather than a map, because options repeat and the order decides which problem is
  // reported first.
  std::vector<std::pair<std::string, std::string>> named = {
      {"--program-name", s.program_name},
      {"--target-program", s.target_program},
      {"--lib-dir", s.lib_dir},
  };
  for (const std::string& dir : s.exe_dirs) named.emplace_back("--exe-dir", dir);
  for (const std::string& deplib : s.deplibs) named.emplace_back("--deplib", deplib);
  return named;
}

}  // namespace

std::string utf8_option_problem(const std::string& option, const std::string& value) {
  std::string problem = utf8_problem(value);
  return problem.empty() ? "" : option + " is not valid UTF-8: " + problem;
}

std::string settings_problem(const WrapperSettings& s) {
  // This pass comes before the others because is_plain_name accepts any byte beyond ASCII and
  // relies on the encoding having been checked.
  for (const auto& [option, value] : named_settings(s)) {
    if (std::string problem = utf8_option_problem(option, value); !problem.empty()) return problem;
  }
  if (!is_plain_name(s.program_name)) {
    return "--program-name must be a non-empty file name of letters, digits and . _ + - (no "
           "directory separators): '" +
           s.program_name + "'";
  }
  // The wrapper adds ".exe" itself: a name that has it already would look for NAME.exe.exe.
  if (ends_with_exe(s.program_name)) {
    return "--program-name is the name without .exe: give '" +
           s.program_name.substr(0, s.program_name.size() - 4) + "' rather than '" +
           s.program_name + "'";
  }
  if (!is_plain_name(s.target_program)) {
    return "--target-program must be a non-empty file name of letters, digits and . _ + - (no "
           "directory separators): '" +
           s.target_program + "'";
  }
  if (std::string problem = directory_problem("--lib-dir", s.lib_dir); !problem.empty()) {
    return problem;
  }
  for (const std::string& dir : s.exe_dirs) {
    if (std::string problem = directory_problem("--exe-dir", dir); !problem.empty()) return problem;
  }
  for (const std::string& deplib : s.deplibs) {
    if (deplib.empty() || has_control(deplib)) {
      return "--deplib must be a non-empty path without control characters";
    }
  }
  // The size is tested first, so that the indexing is never out of range. "Z:" passes, while "Z"
  // and "Z:\" do not.
  bool drive_ok =
      s.drive.size() == 2 && s.drive[1] == ':' &&
      ((s.drive[0] >= 'A' && s.drive[0] <= 'Z') || (s.drive[0] >= 'a' && s.drive[0] <= 'z'));
  if (!drive_ok) return "--drive must be a letter followed by ':': '" + s.drive + "'";
  if (!is_plain_name(s.quarnel_version)) {
    return "--quarnel-version must be letters, digits and . _ + -: '" + s.quarnel_version + "'";
  }
  // The script calls the stream editor by this path as it stands, unquoted.
  bool sed_ok = s.sed.size() > 1 && s.sed[0] == '/';
  for (char c : s.sed) sed_ok = sed_ok && (c == '/' || is_name_char(c));
  if (!sed_ok)
    return "--sed must be an absolute path of letters, digits and . _ + - /: '" + s.sed + "'";
  return "";
}

// The path "/b/.libs" on drive "Z:" becomes "Z:\b\.libs". The path must be absolute, or the result
// would be relative to the drive's current directory.
std::string windows_form(const std::string& path, const std::string& drive) {
  std::string form = drive;
  for (char c : path) form += c == '/' ? '\\' : c;
  return form;
}

// Every entry is followed by a separator, the last one too: "/a" and "/b" on "Z:" give
// "Z:\a;Z:\b;". No directories give an empty list.
std::string windows_search_list(const std::vector<std::string>& dirs, const std::string& drive) {
  std::string list;
  for (const std::string& dir : dirs) list += windows_form(dir, drive) + ";";
  return list;
}

// The same order and the same closing separator as in windows_search_list, but with the paths as
// given: "/a" and "/b" give "/a:/b:".
std::string posix_search_list(const std::vector<std::string>& dirs) {
  std::string list;
  for (const std::string& dir : dirs) list += dir + ":";
  return list;
}

// Replaces each @NAME@ in one pass from left to right. On failure it returns an empty string and
// sets *problem; on success *problem is empty. The pointer must not be null, as it is written on
// every call.
std::string fill_script_template(const std::string& script_template, const WrapperSettings& s,
                                 std::string* problem) {
  // The first four go in as they are, relying on settings_problem having limited their characters.
  // The last three may hold blanks, quotes or dollar signs and are escaped for the kind of quotes
  // each is meant to stand between in the template.
  const std::map<std::string, std::string> values = {
      {"PROGRAM_NAME", s.program_name},
      {"TARGET_PROGRAM", s.target_program},
      {"VERSION", s.quarnel_version},
      {"SED", s.sed},
      {"NOTINST_DEPLIBS", shell_single_quoted(deplib_list(s.deplibs))},
      {"EXE_SEARCH_LIST", shell_double_quoted(posix_search_list(s.exe_dirs))},
      {"LIB_SEARCH_LIST", shell_double_quoted(posix_search_list({s.lib_dir}))},
  };
  *problem = template_problem(script_template);
  if (!problem->empty()) return "";
  std::string script;
  size_t at = 0;
  // Everything before at has been copied or replaced, and each pass moves at forward. Inserted
  // values are not scanned again, so a directory that contains "@SED@" keeps it.
  while (at < script_template.size()) {
    size_t open = script_template.find('@', at);
    size_t close = open == std::string::npos ? open : script_template.find('@', open + 1);
    std::string name =
        close == std::string::npos ? "" : script_template.substr(open + 1, close - open - 1);
    // Only capitals and underscores between two @ signs make a token, so "@@" or an @ in ordinary
    // text is copied as it stands.
    bool is_token =
        !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
    if (!is_token) {
      // Copies up to and including the opening @ only, as the next one may open a real token. In
      // "a@b@SED@" the name "b" is no token, so "a@" is copied, and the search from "b" on then
      // finds @SED@.
      size_t end = open == std::string::npos ? script_template.size() : open + 1;
      script.append(script_template, at, end - at);
      at = end;
      continue;
    }
    auto value = values.find(name);
    // An unknown name in capitals is an error rather than plain text, so that a misspelt token
    // cannot slip into the script.
    if (value == values.end()) {
      *problem = "the script template names an unknown value @" + name + "@";
      return "";
    }
    script.append(script_template, at, open - at);
    script += value->second;
    at = close + 1;
  }
  *problem = script_problem(script);
  return problem->empty() ? script : "";
}

std::string cpp_string_literal(const std::string& text) {
  std::string literal = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c == '\n') {
      literal += "\\n";
    } else if (c < 0x20 || c > 0x7e) {
      // An octal escape never swallows the digits that follow it, unlike a hex one.
      literal += '\\';
      // Always three digits, the most an octal escape takes. The byte 0xD0 gives 3, 2 and 0,
      // written as \320.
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

// Cuts the script into lines, and lines longer than the limit into pieces, giving the lengths in
// order. With "ab", an empty line and a line of 100 characters, each ended by a line feed, the
// result is 3, 0, 79, 22.
std::vector<unsigned char> script_piece_lengths(const std::string& script) {
  std::vector<unsigned char> lengths;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    // The line feed counts as part of the line; a last line without one runs to the end of the
    // script.
    size_t line_length = (end == std::string::npos ? script.size() : end + 1) - at;
    at += line_length;
    // An empty line is recorded as 0, although it takes one byte of the text. This sets it apart
    // from a 1, which is a line feed left over when a line of 79 characters fills a whole piece.
    // Whoever walks the text by these lengths has to advance one byte for a 0.
    if (line_length == 1 && script[at - 1] == '\n') {
      lengths.push_back(0);
      continue;
    }
    for (size_t piece = 0; piece < line_length; piece += script_piece_limit) {
      // The cast loses nothing as long as script_piece_limit stays at 255 or below.
      lengths.push_back(
          static_cast<unsigned char>(std::min(script_piece_limit, line_length - piece)));
    }
  }
  return lengths;
}

// The name goes in unchecked; settings_problem has refused any slash, which would lead to another
// directory.
std::string wrapper_source_name(const std::string& program_name) {
  return "./.libs/qn-" + program_name + ".cpp";
}

namespace {

// The script as one literal, a line of the source for each of its lines.
std::string script_text_literal(const std::string& script) {
  std::string literal;
  size_t at = 0;
  while (at < script.size()) {
    // When no line feed is left, find returns npos and the minimum falls back to the last byte, so
    // the final line is still taken whole.
    size_t end = std::min(script.find('\n', at), script.size() - 1) + 1;
    // The literals stand side by side and the compiler joins them into one, so the line breaks
    // between them add nothing to the text.
    literal += "\n    " + cpp_string_literal(script.substr(at, end - at));
    at = end;
  }
  return literal;
}

std::string piece_lengths_initializer(const std::vector<unsigned char>& lengths) {
  std::string initializer;
  for (size_t i = 0; i < lengths.size(); ++i) {
    // Starts a new source line before every twentieth number, the first included. The comma after
    // the last number is allowed in a braced list.
    initializer += i % 20 == 0 ? "\n    " : " ";
    initializer += std::to_string(lengths[i]) + ",";
  }
  return initializer;
}

}  // namespace

// The script must not be empty: there would be no literal after the "=" of wrapper_script_text.
// Every string that varies goes through cpp_string_literal, so quotes, backslashes and bytes
// beyond ASCII in a path cannot break the source.
std::string wrapper_part_definitions(const WrapperSettings& s, const std::string& script) {
  std::string exe_list = windows_search_list(s.exe_dirs, s.drive);
  std::string lib_list = windows_search_list({s.lib_dir}, s.drive);
  std::string banner = "quarnel wrapper (Pellux quarnel) " + s.quarnel_version + "\n";
  // The lengths describe this very script, so text and lengths must come from the same string or
  // the pieces would no longer fall on its line ends.
  std::vector<unsigned char> lengths = script_piece_lengths(script);
  // In the last definition sizeof serves as the number of pieces, which holds only while each
  // length is an unsigned char of one byte.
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
