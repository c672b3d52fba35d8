// Makes a file named qn-marker in a directory by Wine's own file calls, so that a test can look
// on the host for where a Windows form of a directory lands: the directory given as its one
// argument, else the first entry of PATH, where a wrapper puts its library directory. Says
// "made DIR" and ends with 0, or "error CODE DIR" (GetLastError's) and ends with 1.
// With --short PATH, says the short name that the system gives PATH instead.
#include <stdio.h>
#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return "";
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

std::wstring first_path_entry() {
  wchar_t value[32768];
  DWORD length = GetEnvironmentVariableW(L"PATH", value, 32768);
  std::wstring path(value, length < 32768 ? length : 0);
  return path.substr(0, path.find(L';'));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--short") {
    wchar_t name[32768];
    DWORD length = GetShortPathNameW(argv[2], name, 32768);
    if (length == 0 || length >= 32768) {
      printf("error %lu\n", GetLastError());
      return 1;
    }
    printf("%s\n", utf8(std::wstring(name, length)).c_str());
    return 0;
  }
  std::wstring dir = argc > 1 ? argv[1] : first_path_entry();
  HANDLE file = CreateFileW((dir + L"\\qn-marker").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    printf("error %lu %s\n", GetLastError(), utf8(dir).c_str());
    return 1;
  }
  CloseHandle(file);
  printf("made %s\n", utf8(dir).c_str());
  return 0;
}
