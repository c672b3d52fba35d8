// Edits a prebuilt wrapper image (a PE file of i686 or x86_64) so that it carries one wrapper's
// settings, without a compiler or linker.
//
// The settings go into a section of their own, added after the image's last section: the loader
// maps it with the rest of the image, so the wrapper reads it at start-up by walking its own
// headers from its module base, and nothing lies after the image that signing or any other
// edit of the file's tail could break. The settings hold offsets from the section's start and no
// pointers, so the image needs no relocation for them; the section's bytes are the same whether
// they are stamped here or compiled into the wrapper as one array placed in a section of that
// name. Every header field that depends on sizes is set as the linker would: the number of
// sections, the section's raw and virtual sizes, the image size, the size of initialised data,
// and the checksum when the template has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "make_wrapper/image/pe_format.h"
#include "make_wrapper/problem.h"
#include "settings_format/settings_format.h"

// The largest section add_pe_section accepts, in bytes: room for the two directory lists of the
// longest variable Windows allows (32,767 UTF-16 units, up to three UTF-8 bytes each) in both
// forms, and the script that names them again, with margin.
inline constexpr size_t section_size_limit = 1024 * 1024;

// None when image is a PE image of i686 or x86_64 that these functions can edit, otherwise what
// is wrong with it, as a phrase ("it is cut short in its section table").
Problem pe_image_problem(const std::string& image);

// Adds a section called name (at most 8 bytes) holding contents after the last section of image.
// A problem, and image unchanged, when pe_image_problem refuses image, there is no room for
// another section header, contents is empty or larger than section_size_limit, or something lies
// after the last section.
Problem add_pe_section(std::string& image, const std::string& name, const std::string& contents);

// The contents of the section called name, as long as the loader maps them (its virtual size,
// at most its raw data); nullopt when image has no such section or is none that
// pe_image_problem accepts.
std::optional<std::string> read_pe_section(const std::string& image, const std::string& name);

// The two functions below take an image that pe_image_problem accepts.

// The checksum of image as the system computes it, the stored checksum counted as zero.
uint32_t pe_checksum(const std::string& image);

// The checksum stored in image's optional header.
uint32_t stored_pe_checksum(const std::string& image);

// A wrapper image: template_image with settings as its settings section, started as subsystem
// (pe_console_subsystem, pe_gui_subsystem), with time_stamp (seconds since 1970) in its file
// header and its checksum, when the template has one, computed once over the result, into
// *image. A problem, saying what is wrong, when the template is not one these functions can edit
// or the settings do not fit.
Problem stamped_image(const std::string& template_image, const std::string& settings,
                      unsigned subsystem, uint32_t time_stamp, std::string* image);
