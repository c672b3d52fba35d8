#include "make_wrapper/image/pe_image.h"

#include <assert.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using namespace pe;

// Initialised data that the program may read and nothing else.
constexpr uint32_t settings_characteristics = 0x00000040 | 0x40000000;

uint64_t align_up(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

bool power_of_two(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The places of the headers in an image that pe_image_problem accepts.
struct Headers {
  size_t file_header;
  size_t optional;
  size_t sections;
  unsigned section_count;
};

Headers headers_of(const std::string& image) {
  size_t file_header = read_le(image, new_headers_offset, 4) + signature_size;
  size_t optional = file_header + file_header_size;
  return {file_header, optional, optional + read_le(image, file_header + optional_size_field, 2),
          read_le(image, file_header + section_count_field, 2)};
}

uint32_t optional_field(const std::string& image, const Headers& headers, size_t field) {
  return read_le(image, headers.optional + field, 4);
}

size_t section_header(const Headers& headers, unsigned index) {
  return headers.sections + index * section_header_size;
}

uint32_t section_field(const std::string& image, const Headers& headers, unsigned index,
                       size_t field) {
  return read_le(image, section_header(headers, index) + field, 4);
}

std::string section_name(const std::string& image, const Headers& headers, unsigned index) {
  std::string name = image.substr(section_header(headers, index), section_name_size);
  return name.substr(0, name.find('\0'));
}

// What is wrong with the headers up to the optional header's fixed part, if anything is.
Problem file_header_problem(const std::string& image) {
  if (image.size() < new_headers_offset + 4 || image.compare(0, 2, "MZ") != 0) {
    return failure("it is no Windows program (it does not start with \"MZ\")");
  }
  uint64_t file_header = uint64_t{read_le(image, new_headers_offset, 4)} + signature_size;
  if (file_header + file_header_size > image.size())
    return failure("it is cut short in its PE headers");
  if (image.compare(file_header - signature_size, signature_size, std::string("PE\0\0", 4)) != 0) {
    return failure("it has no PE signature");
  }
  unsigned machine = read_le(image, file_header + machine_field, 2);
  if (machine != i686_machine && machine != x86_64_machine) {
    return failure("it is a program for another machine than i686 or x86_64");
  }
  size_t optional_size = read_le(image, file_header + optional_size_field, 2);
  size_t fixed_size =
      machine == i686_machine ? pe32_fixed_optional_size : pe32_plus_fixed_optional_size;
  if (file_header + file_header_size + optional_size > image.size()) {
    return failure("it is cut short in its optional header");
  }
  if (optional_size < fixed_size)
    return failure("its optional header is too small for its machine");
  unsigned magic = read_le(image, file_header + file_header_size + magic_field, 2);
  if (magic != (machine == i686_machine ? pe32_magic : pe32_plus_magic)) {
    return failure("its optional header is not of its machine's kind");
  }
  return {};
}

// What is wrong with the section table and the sections' places, if anything is.
Problem sections_problem(const std::string& image, const Headers& headers) {
  if (headers.section_count == 0) return failure("it has no sections");
  if (section_header(headers, headers.section_count) > image.size()) {
    return failure("it is cut short in its section table");
  }
  uint32_t file_alignment = optional_field(image, headers, file_alignment_field);
  uint32_t section_alignment = optional_field(image, headers, section_alignment_field);
  if (!power_of_two(file_alignment) || !power_of_two(section_alignment) ||
      section_alignment < file_alignment) {
    return failure("its alignments are not powers of two, the section's at least the file's");
  }
  if (optional_field(image, headers, headers_size_field) > image.size()) {
    return failure("it is cut short in its headers");
  }
  for (unsigned i = 0; i < headers.section_count; ++i) {
    uint64_t end = uint64_t{section_field(image, headers, i, raw_pointer_field)} +
                   section_field(image, headers, i, raw_size_field);
    if (end > image.size())
      return failure("it is cut short in its section " + section_name(image, headers, i));
  }
  return {};
}

// Where the sections' raw data ends in the file, and where their mapped memory ends.
uint64_t end_of_raw_data(const std::string& image, const Headers& headers) {
  uint64_t end = optional_field(image, headers, headers_size_field);
  for (unsigned i = 0; i < headers.section_count; ++i) {
    uint32_t raw_size = section_field(image, headers, i, raw_size_field);
    if (raw_size == 0) continue;
    end = std::max(end, uint64_t{section_field(image, headers, i, raw_pointer_field)} + raw_size);
  }
  return end;
}

uint64_t end_of_memory(const std::string& image, const Headers& headers) {
  uint64_t end = optional_field(image, headers, image_size_field);
  for (unsigned i = 0; i < headers.section_count; ++i) {
    uint32_t size = section_field(image, headers, i, virtual_size_field);
    if (size == 0) size = section_field(image, headers, i, raw_size_field);
    end = std::max(end, uint64_t{section_field(image, headers, i, virtual_address_field)} + size);
  }
  return end;
}

// Whether a section header fits after the last one, inside the headers and before the first
// section's data, where the linker left zeros.
bool has_room_for_section_header(const std::string& image, const Headers& headers) {
  size_t at = section_header(headers, headers.section_count);
  uint64_t limit = optional_field(image, headers, headers_size_field);
  for (unsigned i = 0; i < headers.section_count; ++i) {
    if (section_field(image, headers, i, raw_size_field) == 0) continue;
    limit = std::min(limit, uint64_t{section_field(image, headers, i, raw_pointer_field)});
  }
  if (at + section_header_size > limit) return false;
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at + section_header_size),
                     [](char byte) { return byte == '\0'; });
}

bool has_section(const std::string& image, const Headers& headers, const std::string& name) {
  for (unsigned i = 0; i < headers.section_count; ++i) {
    if (section_name(image, headers, i) == name) return true;
  }
  return false;
}

// What stands in the way of adding the section, if anything does.
Problem section_addition_problem(const std::string& image, const std::string& name,
                                 const std::string& contents) {
  if (name.empty() || name.size() > section_name_size) {
    return failure("a section name has 1 to 8 bytes, not " + std::to_string(name.size()));
  }
  if (contents.empty()) return failure("the settings are empty");
  if (contents.size() > section_size_limit) {
    return failure("the settings are " + std::to_string(contents.size()) +
                   " bytes, more than the " + std::to_string(section_size_limit) +
                   " a wrapper holds");
  }
  if (Problem problem = pe_image_problem(image)) return problem;
  Headers headers = headers_of(image);
  if (has_section(image, headers, name)) return failure("it has a " + name + " section already");
  if (end_of_raw_data(image, headers) != image.size()) {
    return failure(
        "data follows its last section (a symbol table, a signature or an appended payload)");
  }
  if (!has_room_for_section_header(image, headers)) {
    return failure("its headers have no room for another section header");
  }
  return {};
}

// The checksum field is the one that a changed image must have computed again, when set.
void refresh_checksum(std::string& image) {
  if (stored_pe_checksum(image) == 0) return;
  write_le(image, headers_of(image).optional + checksum_field, 4, pe_checksum(image));
}

// add_pe_section but the checksum, which a stamp computes once after all of its edits.
Problem add_section_unsummed(std::string& image, const std::string& name,
                             const std::string& contents) {
  if (Problem problem = section_addition_problem(image, name, contents)) return problem;
  Headers headers = headers_of(image);
  uint32_t file_alignment = optional_field(image, headers, file_alignment_field);
  uint32_t section_alignment = optional_field(image, headers, section_alignment_field);
  uint64_t raw_pointer = align_up(image.size(), file_alignment);
  uint64_t raw_size = align_up(contents.size(), file_alignment);
  uint64_t address = align_up(end_of_memory(image, headers), section_alignment);
  uint64_t image_size = align_up(address + contents.size(), section_alignment);
  uint64_t initialized = optional_field(image, headers, initialized_data_field) + raw_size;
  if (std::max({raw_pointer + raw_size, image_size, initialized}) > UINT32_MAX) {
    return failure("the settings would make it larger than a program can be");
  }

  size_t header = section_header(headers, headers.section_count);
  std::memcpy(image.data() + header, name.data(), name.size());
  write_le(image, header + virtual_size_field, 4, static_cast<uint32_t>(contents.size()));
  write_le(image, header + virtual_address_field, 4, static_cast<uint32_t>(address));
  write_le(image, header + raw_size_field, 4, static_cast<uint32_t>(raw_size));
  write_le(image, header + raw_pointer_field, 4, static_cast<uint32_t>(raw_pointer));
  write_le(image, header + characteristics_field, 4, settings_characteristics);
  write_le(image, headers.file_header + section_count_field, 2, headers.section_count + 1);
  write_le(image, headers.optional + image_size_field, 4, static_cast<uint32_t>(image_size));
  write_le(image, headers.optional + initialized_data_field, 4, static_cast<uint32_t>(initialized));

  image.resize(raw_pointer, '\0');
  image += contents;
  image.resize(raw_pointer + raw_size, '\0');
  return {};
}

void set_subsystem(std::string& image, unsigned subsystem) {
  write_le(image, headers_of(image).optional + subsystem_field, 2, subsystem);
}

void set_time_stamp(std::string& image, uint32_t seconds) {
  write_le(image, headers_of(image).file_header + time_stamp_field, 4, seconds);
}

}  // namespace

Problem pe_image_problem(const std::string& image) {
  if (Problem problem = file_header_problem(image)) return problem;
  return sections_problem(image, headers_of(image));
}

Problem add_pe_section(std::string& image, const std::string& name, const std::string& contents) {
  if (Problem problem = add_section_unsummed(image, name, contents)) return problem;
  refresh_checksum(image);
  return {};
}

std::optional<std::string> read_pe_section(const std::string& image, const std::string& name) {
  if (pe_image_problem(image)) return std::nullopt;
  Headers headers = headers_of(image);
  for (unsigned i = 0; i < headers.section_count; ++i) {
    if (section_name(image, headers, i) != name) continue;
    uint32_t raw_size = section_field(image, headers, i, raw_size_field);
    uint32_t size = section_field(image, headers, i, virtual_size_field);
    if (size == 0 || size > raw_size) size = raw_size;
    return image.substr(section_field(image, headers, i, raw_pointer_field), size);
  }
  return std::nullopt;
}

// The sum of the image's 16-bit words, folded into 16 bits as it goes, plus the file's length.
uint32_t pe_checksum(const std::string& image) {
  assert(!pe_image_problem(image));
  // The sum of the image's 16-bit words with every carry added back in. Added back once at the
  // end rather than after every word, the carries give the same sum, a word at a time and with no
  // test inside the loop.
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
  size_t whole = image.size() & ~size_t{1};
  uint64_t sum = 0;
  for (size_t at = 0; at < whole; at += 2) sum += bytes[at] | bytes[at + 1] << 8;
  if (whole < image.size()) sum += bytes[whole];
  // The stored checksum counts as zero.
  size_t stored_at = headers_of(image).optional + checksum_field;
  for (size_t at = stored_at; at < stored_at + 4; ++at) sum -= uint64_t{bytes[at]} << (at % 2 * 8);
  while (sum >> 16 != 0) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint32_t>(sum) + static_cast<uint32_t>(image.size());
}

uint32_t stored_pe_checksum(const std::string& image) {
  assert(!pe_image_problem(image));
  return read_le(image, headers_of(image).optional + checksum_field, 4);
}

Problem stamped_image(const std::string& template_image, const std::string& settings,
                      unsigned subsystem, uint32_t time_stamp, std::string* image) {
  std::string stamped = template_image;
  if (Problem problem = add_section_unsummed(stamped, settings_section_name, settings)) {
    return problem;
  }
  set_subsystem(stamped, subsystem);
  set_time_stamp(stamped, time_stamp);
  // Once, over the finished image: it reads every byte, more than all the edits together.
  refresh_checksum(stamped);
  *image = std::move(stamped);
  return {};
}
