// A stand-in for MSYS2's cygpath, as make-wrapper.exe asks it (cygpath -w|-u -a PATH), with
// MSYS2's rule for drives: /w/x is W:\x. Any other path it cannot convert, as cygpath says of a
// path it cannot read.
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool to_windows(const std::string& path, std::string* answer) {
  if (path.size() < 2 || path[0] != '/' || !is_letter(path[1]) ||
      (path.size() > 2 && path[2] != '/')) {
    return false;
  }
  *answer = std::string(1, upper(path[1])) + ":\\";
  for (char c : path.substr(path.size() > 2 ? 3 : 2)) *answer += c == '/' ? '\\' : c;
  return true;
}

bool to_posix(const std::string& path, std::string* answer) {
  if (path.size() < 3 || !is_letter(path[0]) || path[1] != ':') return false;
  *answer = std::string("/") + lower(path[0]);
  for (char c : path.substr(2)) *answer += c == '\\' ? '/' : c;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || strcmp(argv[2], "-a") != 0) return 2;
  std::string answer;
  bool converted =
      strcmp(argv[1], "-w") == 0 ? to_windows(argv[3], &answer) : to_posix(argv[3], &answer);
  if (!converted) {
    fprintf(stderr, "cygpath: cannot convert '%s'\n", argv[3]);
    return 1;
  }
  // A line as a Windows program ends it, "\r\n", which make-wrapper takes as it takes "\n".
  printf("%s\n", answer.c_str());
  return 0;
}
