/*
 * Decides whether Windows can use a name, for a file and for a single directory in a path. Both
 * checks return the first rule broken as a usage error, or an empty Problem. The directory check
 * is the narrower one: it leaves colons, backslashes, control characters and device names alone.
 */
#include "make_wrapper/path_forms/windows_names.h"

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of other UTF-8 characters stay as
// they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A name that Windows opens as a device, whatever follows its first dot: the part before it,
// trailing blanks dropped as Windows drops them, is CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to
// LPT9 in any case.
bool is_device_name(const std::string& name) {
  // Without a dot, find gives npos and the whole name is the base. "nul .exe" gives "nul ", then
  // "nul".
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = upper(c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  // The exact length keeps COM10 out, and the digit range LPT0.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

constexpr char refused_characters[] = "\"*:<>?|\\";

}  // namespace

Problem windows_name_problem(const std::string& what, const std::string& name) {
  for (char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; c > 0 keeps them from counting
    // as control characters.
    if (c > 0 && c < 0x20) {
      return usage_error(what +
                         " must not hold a control character, which no Windows file name holds");
    }
  }
  if (size_t at = name.find_first_of(refused_characters); at != std::string::npos) {
    return usage_error(
        what + " must not hold '" + name[at] +
        "', which no Windows file name holds (none holds \" * : < > ? | or a backslash): '" + name +
        "'");
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return usage_error(what + " must not end in a dot or a blank, which Windows drops: '" + name +
                       "'");
  }
  if (is_device_name(name)) {
    return usage_error(
        what +
        " is a name no Windows file may have (CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to "
        "LPT9 name devices, with any extension): '" +
        name + "'");
  }
  return {};
}

Problem windows_component_problem(const std::string& option, const std::string& component) {
  // Must come before the check of the last character, which would refuse both for their dot.
  if (component == "." || component == "..") return {};
  std::string head = option + " names a directory that Windows cannot name: '" + component + "' ";
  if (size_t at = component.find_first_of("\"*<>?|"); at != std::string::npos) {
    return usage_error(
        head + "holds '" + component[at] +
        "', which no Windows file name holds (none holds \" * : < > ? | or a backslash)");
  }
  if (!component.empty() && (component.back() == '.' || component.back() == ' ')) {
    return usage_error(head +
                       "ends in a dot or a blank, which Windows drops, to name another or none");
  }
  return {};
}
