#include "generator/program_subsystem.h"

#include <fstream>

namespace {

// Offsets of the PE format: the new headers' position in the DOS header, and the subsystem field
// in the optional header, which stands at the same place in 32-bit and 64-bit programs, after
// the signature "PE\0\0" and the file header.
constexpr size_t new_headers_offset = 0x3c;
constexpr size_t file_header_size = 20;
constexpr size_t subsystem_offset = 68;
constexpr unsigned gui_subsystem = 2;

unsigned little_endian(const std::string& bytes, size_t at, size_t count) {
  unsigned value = 0;
  for (size_t i = count; i > 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
  return value;
}

}  // namespace

std::string pe_subsystem(const std::string& bytes) {
  if (bytes.size() < new_headers_offset + 4 || bytes.compare(0, 2, "MZ") != 0) return "";
  size_t headers = little_endian(bytes, new_headers_offset, 4);
  size_t subsystem_at = headers + 4 + file_header_size + subsystem_offset;
  if (headers > bytes.size() || subsystem_at + 2 > bytes.size() ||
      bytes.compare(headers, 4, std::string("PE\0\0", 4)) != 0) {
    return "";
  }
  return little_endian(bytes, subsystem_at, 2) == gui_subsystem ? windows_subsystem
                                                                : console_subsystem;
}

std::string program_subsystem(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "";
  // The headers lie in the first kilobytes; a file that is not a program need not be read whole.
  std::string head(4096, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(file.gcount()));
  return pe_subsystem(head);
}
