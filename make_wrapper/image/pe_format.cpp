#include "make_wrapper/image/pe_format.h"

namespace pe {

uint32_t read_le(const std::string& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = count; i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
  }
  return value;
}

void write_le(std::string& bytes, size_t at, size_t count, uint32_t value) {
  for (size_t i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

size_t file_header_at(const std::string& bytes, size_t size) {
  if (bytes.size() < new_headers_offset + 4 || bytes.compare(0, 2, "MZ") != 0) {
    return std::string::npos;
  }
  uint64_t signature = read_le(bytes, new_headers_offset, 4);
  if (signature + signature_size + size > bytes.size() ||
      bytes.compare(signature, signature_size, std::string("PE\0\0", signature_size)) != 0) {
    return std::string::npos;
  }
  return signature + signature_size;
}

}  // namespace pe
