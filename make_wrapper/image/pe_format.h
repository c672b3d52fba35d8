// The PE format as make-wrapper reads and edits it: where the headers keep each field, the
// machines and subsystems it knows, and the one little-endian reading of them, which the image's
// edits (pe_image.h), a program's subsystem and machine (program_subsystem.h) and the template's
// checks (stamping.h) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The subsystem values of the optional header.
inline constexpr unsigned pe_gui_subsystem = 2;
inline constexpr unsigned pe_console_subsystem = 3;

namespace pe {

// The new headers' position in the DOS header, which begins with "MZ"; the file header after the
// signature "PE\0\0"; in the optional header, the fields that stand at the same place in 32-bit
// and 64-bit images; 40 bytes per section header.
inline constexpr size_t new_headers_offset = 0x3c;
inline constexpr size_t signature_size = 4;
inline constexpr size_t file_header_size = 20;
inline constexpr size_t machine_field = 0;
inline constexpr size_t section_count_field = 2;
inline constexpr size_t time_stamp_field = 4;
inline constexpr size_t optional_size_field = 16;
inline constexpr size_t magic_field = 0;
inline constexpr size_t initialized_data_field = 8;
inline constexpr size_t section_alignment_field = 32;
inline constexpr size_t file_alignment_field = 36;
inline constexpr size_t image_size_field = 56;
inline constexpr size_t headers_size_field = 60;
inline constexpr size_t checksum_field = 64;
inline constexpr size_t subsystem_field = 68;
inline constexpr size_t section_header_size = 40;
inline constexpr size_t section_name_size = 8;
inline constexpr size_t virtual_size_field = 8;
inline constexpr size_t virtual_address_field = 12;
inline constexpr size_t raw_size_field = 16;
inline constexpr size_t raw_pointer_field = 20;
inline constexpr size_t characteristics_field = 36;

// The machines of the file header that wrappers are made for, and the optional header's magic of
// each: PE32 for i686, PE32+ for x86_64.
inline constexpr unsigned i686_machine = 0x14c;
inline constexpr unsigned x86_64_machine = 0x8664;
inline constexpr unsigned pe32_magic = 0x10b;
inline constexpr unsigned pe32_plus_magic = 0x20b;
// The optional header up to its data directories: 96 bytes in 32-bit images, 112 in 64-bit.
inline constexpr size_t pe32_fixed_optional_size = 96;
inline constexpr size_t pe32_plus_fixed_optional_size = 112;

// The count bytes at at, least significant first; at + count lies inside bytes.
uint32_t read_le(const std::string& bytes, size_t at, size_t count);
void write_le(std::string& bytes, size_t at, size_t count, uint32_t value);

// Where the file header begins, when bytes start with "MZ" and hold the signature where the DOS
// header says, with at least size bytes after it; npos otherwise.
size_t file_header_at(const std::string& bytes, size_t size);

}  // namespace pe
