#include "make_wrapper/image/program_subsystem.h"

#include <stdio.h>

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

// Where the signature "PE\0\0" stands, when bytes hold it and at least size bytes after it;
// npos otherwise.
size_t pe_headers(const std::string& bytes, size_t size) {
  if (bytes.size() < new_headers_offset + 4 || bytes.compare(0, 2, "MZ") != 0) {
    return std::string::npos;
  }
  size_t headers = little_endian(bytes, new_headers_offset, 4);
  if (headers > bytes.size() || headers + 4 + size > bytes.size() ||
      bytes.compare(headers, 4, std::string("PE\0\0", 4)) != 0) {
    return std::string::npos;
  }
  return headers;
}

// The file header's first field.
constexpr unsigned i386_machine = 0x14c;
constexpr unsigned amd64_machine = 0x8664;

}  // namespace

std::string pe_subsystem(const std::string& bytes) {
  size_t headers = pe_headers(bytes, file_header_size + subsystem_offset + 2);
  if (headers == std::string::npos) return "";
  size_t subsystem_at = headers + 4 + file_header_size + subsystem_offset;
  return little_endian(bytes, subsystem_at, 2) == gui_subsystem ? windows_subsystem
                                                                : console_subsystem;
}

std::string pe_machine(const std::string& bytes) {
  size_t headers = pe_headers(bytes, 2);
  if (headers == std::string::npos) return "";
  unsigned machine = little_endian(bytes, headers + 4, 2);
  if (machine == i386_machine) return "i686";
  if (machine == amd64_machine) return "x86_64";
  char named[16];
  snprintf(named, sizeof named, "machine 0x%04X", machine);
  return named;
}

std::string program_head(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "";
  // The headers lie in the first kilobytes; a file that is not a program need not be read whole.
  std::string head(4096, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(file.gcount()));
  return head;
}

std::string program_subsystem(const std::string& path) { return pe_subsystem(program_head(path)); }
