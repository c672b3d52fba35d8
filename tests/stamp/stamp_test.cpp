// Wrapper images stamped from real templates, built for each architecture as wrappers are, held
// against readers that are not ours: the PE dumper, the system's resource and checksum calls and
// the loader, under Wine. The template (section_reader.cpp) prints the section it finds by walking
// its own mapped headers, as a wrapper finds its settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "make_wrapper/image/pe_image.h"
#include "tests/stamp/compiled_settings.h"
#include "tests/stamp/stamp_commands.h"
#include "tests/support/test_files.h"

namespace {

// What a test needs for one architecture. The tests loop over these rows, so an image property
// that differs between 32 and 64 bits has to come from here or from a dump of the template.
struct Template {
  const char* arch;
  std::string path;
  std::string compiled;  // a wrapper with QN_COMPILED_SETTINGS compiled in
  std::string objdump;
  const char* format;  // as the dumper names it
};

const Template templates[] = {
    {.arch = "i686",
     .path = QN_TEMPLATE_I686,
     .compiled = QN_COMPILED_I686,
     .objdump = QN_OBJDUMP_I686,
     .format = "pei-i386"},
    {.arch = "x86_64",
     .path = QN_TEMPLATE_X86_64,
     .compiled = QN_COMPILED_X86_64,
     .objdump = QN_OBJDUMP_X86_64,
     .format = "pei-x86-64"},
};

// An epoch time whose date the dumper prints, for SOURCE_DATE_EPOCH.
constexpr uint32_t time_stamp = 1700000000;
// The date of time_stamp in UTC; change the two together, as the subsystem test looks for this
// text in the dump.
constexpr char time_stamp_date[] = "Tue Nov 14 22:13:20 2023";

// The name alone decides the path, so a second call with the same name takes the place of the
// first file.
std::string scratch_file(const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(QN_STAMP_SCRATCH);
  std::string path = std::string(QN_STAMP_SCRATCH) + "/" + name;
  write_file(path, bytes);
  return path;
}

// Settings of every byte value, NUL and the high ones included, so that a reading that stops at
// a NUL or changes a byte shows.
std::string settings_of_size(size_t size) {
  std::string settings(size, '\0');
  // As 131 is odd, its multiples pass through all 256 byte values before they repeat, and i / 251
  // shifts the pattern so that it has no period of 256. Index 1 gives 131, index 2 gives 262 & 255
  // = 6, and index 256 gives 1 where index 0 gave 0.
  for (size_t i = 0; i < size; ++i) settings[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return settings;
}

std::string stamped_file(const Template& t, const std::string& settings, unsigned subsystem,
                         const std::string& name) {
  std::string image;
  EXPECT_FALSE(stamped_image(read_file(t.path), settings, subsystem, time_stamp, &image));
  return scratch_file(std::string(t.arch) + "-" + name + ".exe", image);
}

// The value of one field of the dumper's header listing, in hex.
uint64_t dumped_field(const std::string& dump, const std::string& field) {
  // The newline before and the tab after make the whole name match, not the end or the start of a
  // longer one.
  size_t at = dump.find("\n" + field + "\t");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << field << " in the dump";
    return 0;
  }
  // at is the newline before the name, so the search for the value starts right behind the name
  // and skips however many tabs follow. The conversion stops at the first character that is no hex
  // digit.
  return std::stoull(dump.substr(dump.find_first_not_of('\t', at + field.size() + 1)), nullptr, 16);
}

// One row of the dumper's section table.
struct SectionRow {
  // Stays false when the dump has no such section, and the numbers then stay 0; check it before
  // using the rest.
  bool found = false;
  uint64_t size = 0, address = 0, file_offset = 0;
  std::string flags;
};

SectionRow dumped_section(const std::string& dump, const std::string& name) {
  SectionRow row;
  // The spaces on both sides keep a longer name that contains this one from matching.
  size_t at = dump.find(" " + name + " ");
  if (at == std::string::npos) return row;
  std::istringstream line(dump.substr(at + name.size() + 2));
  std::string lma;
  // The columns after the name are size, address, load address and file offset, in hex without a
  // prefix. The load address is read only to get past it.
  line >> std::hex >> row.size >> row.address >> lma >> row.file_offset;
  // The flags stand on the line below the numbers, indented, so the leading spaces are cut off
  // before the comparison.
  size_t flags_at = dump.find('\n', at) + 1;
  row.flags = dump.substr(flags_at, dump.find('\n', flags_at) - flags_at);
  row.flags = row.flags.substr(row.flags.find_first_not_of(' '));
  row.found = true;
  return row;
}

// Gives 0 without any CONTENTS; otherwise counts that first one and each later line indented by at
// least two spaces. The figure is meant for comparing two dumps.
size_t section_rows(const std::string& dump) {
  size_t rows = 0;
  for (size_t at = dump.find("CONTENTS"); at != std::string::npos; at = dump.find("\n  ", at + 1)) {
    ++rows;
  }
  return rows;
}

uint64_t align_up(uint64_t value, uint64_t alignment) {
  // The division drops the remainder: with an alignment of 512, 513 gives 1024 / 512 * 512 = 1024,
  // while 512 stays 512. The alignment must not be 0.
  return (value + alignment - 1) / alignment * alignment;
}

// The expected values are worked out from the template's own dump and file size, so they hold for
// both architectures and whatever the linker laid out.
TEST(StampedImage, DumperReadsTheSettingsSectionAndEverySizeThatDependsOnIt) {
  // One byte; past the file alignment; past the section alignment; the largest settings.
  const size_t sizes[] = {1, 513, 4097, section_size_limit};
  for (const Template& t : templates) {
    CommandResult template_dump = run({t.objdump, "-h", "-p", t.path});
    ASSERT_EQ(template_dump.status, 0);
    uint64_t base = dumped_field(template_dump.out, "ImageBase");
    uint64_t file_alignment = dumped_field(template_dump.out, "FileAlignment");
    uint64_t section_alignment = dumped_field(template_dump.out, "SectionAlignment");
    for (size_t size : sizes) {
      SCOPED_TRACE(std::string(t.arch) + ", " + std::to_string(size) + " bytes");
      std::string file = stamped_file(t, settings_of_size(size), pe_console_subsystem, "sized");
      CommandResult dump = run({t.objdump, "-h", "-p", file});
      ASSERT_EQ(dump.status, 0) << dump.out;
      EXPECT_NE(dump.out.find("file format " + std::string(t.format)), std::string::npos);
      SectionRow row = dumped_section(dump.out, settings_section_name);
      ASSERT_TRUE(row.found) << dump.out;
      // The section states the exact number of settings bytes, although its data in the file is
      // padded.
      EXPECT_EQ(row.size, size);
      EXPECT_EQ(row.flags, "CONTENTS, ALLOC, LOAD, READONLY, DATA");
      // The dumper's address includes the image base. Without it, the section must start where the
      // template's mapped image ended, so that it overlaps nothing.
      EXPECT_EQ(row.address - base,
                align_up(dumped_field(template_dump.out, "SizeOfImage"), section_alignment));
      // The data goes right behind the template's last byte, and the file then grows by the padded
      // size: with a file alignment of 512, 513 bytes of settings add 1024.
      EXPECT_EQ(row.file_offset, read_file(t.path).size());
      EXPECT_EQ(read_file(file).size(), row.file_offset + align_up(size, file_alignment));
      // In memory the rounding follows the section alignment instead: at 4096, settings of 4097
      // bytes extend the image by 8192.
      EXPECT_EQ(dumped_field(dump.out, "SizeOfImage"),
                align_up(row.address - base + size, section_alignment));
      EXPECT_EQ(dumped_field(dump.out, "SizeOfInitializedData"),
                dumped_field(template_dump.out, "SizeOfInitializedData") +
                    align_up(size, file_alignment));
      EXPECT_EQ(section_rows(dump.out), section_rows(template_dump.out) + 1);
    }
  }
}

TEST(StampedImage, StartsAsTheSubsystemAskedForWithTheTimeStampGiven) {
  struct Case {
    unsigned subsystem;
    const char* dumped;
  };
  const Case cases[] = {{pe_console_subsystem, "00000003\t(Windows CUI)"},
                        {pe_gui_subsystem, "00000002\t(Windows GUI)"}};
  for (const Template& t : templates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.arch) + ", " + c.dumped);
      CommandResult dump = run({t.objdump, "-p", stamped_file(t, "x", c.subsystem, "subsystem")});
      ASSERT_EQ(dump.status, 0);
      // Number and name are matched together up to the end of the line, so a subsystem that merely
      // shares a part of the text does not pass.
      EXPECT_NE(dump.out.find(std::string("\nSubsystem\t\t") + c.dumped + "\n"), std::string::npos)
          << dump.out;
      EXPECT_NE(dump.out.find(std::string("\nTime/Date\t\t") + time_stamp_date + "\n"),
                std::string::npos)
          << dump.out;
    }
  }
}

TEST(StampedImage, ReadsBackItsSectionsByName) {
  const std::string settings = settings_of_size(700);
  for (const Template& t : templates) {
    SCOPED_TRACE(t.arch);
    std::string image;
    Problem problem = stamped_image(read_file(t.path), settings, pe_console_subsystem, 0, &image);
    EXPECT_EQ(read_pe_section(image, settings_section_name), settings) << problem.message;
    std::optional<std::string> resources = read_pe_section(image, ".rsrc");
    ASSERT_TRUE(resources);
    EXPECT_NE(resources->find("UTF-8"), std::string::npos);
    EXPECT_EQ(read_pe_section(read_file(t.path), settings_section_name), std::nullopt);
    EXPECT_EQ(read_pe_section(image, ".qnse"), std::nullopt);
  }
}

TEST(StampedImageUnderWine, FindsItsOwnSettingsFromItsModuleBase) {
  struct Case {
    const char* what;
    std::string settings;
    unsigned subsystem;
  };
  const Case cases[] = {
      {"a few bytes", std::string("lib\0exe\0script", 14), pe_console_subsystem},
      {"the largest settings", settings_of_size(section_size_limit), pe_console_subsystem},
      {"a GUI program", settings_of_size(3000), pe_gui_subsystem},
  };
  for (const Template& t : templates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.arch) + ", " + c.what);
      CommandResult reading =
          under_wine({stamped_file(t, c.settings, c.subsystem, "run"), "settings"});
      EXPECT_EQ(reading.status, 0);
      EXPECT_TRUE(reading.out == c.settings) << reading.out.size() << " bytes read back";
    }
  }
}

// The compiled wrapper's link may pad the section to its alignment; the settings say their own
// length, so a wrapper reads the same settings from both.
TEST(StampedImageUnderWine, CarriesTheSettingsBytesThatTheCompiledRouteDoes) {
  const std::string settings(QN_COMPILED_SETTINGS, sizeof QN_COMPILED_SETTINGS);
  for (const Template& t : templates) {
    SCOPED_TRACE(t.arch);
    std::optional<std::string> compiled =
        read_pe_section(read_file(t.compiled), settings_section_name);
    ASSERT_TRUE(compiled);
    CommandResult from_compiled = under_wine({t.compiled, "settings"});
    CommandResult from_stamped =
        under_wine({stamped_file(t, settings, pe_console_subsystem, "same"), "settings"});
    EXPECT_EQ(from_compiled.status, 0);
    EXPECT_EQ(from_stamped.status, 0);
    EXPECT_EQ(from_stamped.out, settings);
    EXPECT_EQ(from_compiled.out, *compiled);
    EXPECT_EQ(compiled->substr(0, settings.size()), settings);
    EXPECT_EQ(compiled->find_first_not_of('\0', settings.size()), std::string::npos);
  }
}

TEST(StampedImageUnderWine, KeepsTheManifestWhereTheSystemReadsIt) {
  for (const Template& t : templates) {
    SCOPED_TRACE(t.arch);
    std::string file = stamped_file(t, settings_of_size(5000), pe_console_subsystem, "manifest");
    CommandResult stamped = under_wine({file, "manifest", windows_path(file)});
    // The same stamped program reads both files, so a difference can come only from the manifests.
    CommandResult unstamped = under_wine({file, "manifest", windows_path(t.path)});
    EXPECT_EQ(stamped.status, 0);
    EXPECT_NE(stamped.out.find("<activeCodePage"), std::string::npos) << stamped.out;
    EXPECT_EQ(stamped.out, unstamped.out);
  }
}

TEST(StampedImageUnderWine, CarriesTheChecksumTheSystemComputes) {
  for (const Template& t : templates) {
    SCOPED_TRACE(t.arch);
    std::string template_image = read_file(t.path);
    // A template without a checksum would be stamped without one, and the comparisons below would
    // then show nothing about computing it.
    ASSERT_NE(stored_pe_checksum(template_image), 0u) << "the linker set no checksum";
    std::string file = stamped_file(t, settings_of_size(9999), pe_gui_subsystem, "checksum");
    std::string stamped = read_file(file);
    CommandResult sums = under_wine({file, "checksum", windows_path(file)});
    ASSERT_EQ(sums.status, 0);
    // The program prints the stored checksum and then the system's; both must equal what
    // pe_checksum finds.
    EXPECT_EQ(sums.out, std::to_string(pe_checksum(stamped)) + " " +
                            std::to_string(pe_checksum(stamped)) + "\n");
    // Shows that the field was written anew and not just carried over from the template.
    EXPECT_NE(stored_pe_checksum(stamped), stored_pe_checksum(template_image));
  }
}

// The system sums a file of any length: one that ends one, two and three bytes past a whole
// 32-bit word too, which no stamped image does, and so no other test shows.
TEST(StampedImageUnderWine, ComputesTheSystemsChecksumOfAnyLength) {
  for (const Template& t : templates) {
    SCOPED_TRACE(t.arch);
    std::string reader = stamped_file(t, "x", pe_console_subsystem, "reader");
    std::string image = read_file(reader);
    for (int extra = 1; extra <= 3; ++extra) {
      image += static_cast<char>(0xa5 + extra);
      std::string file =
          scratch_file(std::string(t.arch) + "-longer-" + std::to_string(extra) + ".exe", image);
      CommandResult sums = under_wine({reader, "checksum", windows_path(file)}, true);
      ASSERT_EQ(sums.status, 0) << sums.out;
      EXPECT_EQ(sums.out.substr(sums.out.find(' ') + 1), std::to_string(pe_checksum(image)) + "\n")
          << extra << " bytes past a word";
    }
  }
}

TEST(StampedImage, KeepsAChecksumThatIsNotSetUnset) {
  for (const Template& t : templates) {
    std::string unsummed = read_file(t.path);
    // The checksum field of the 32-bit and the 64-bit optional header alike.
    uint32_t headers = static_cast<unsigned char>(unsummed[0x3c]) |
                       static_cast<unsigned char>(unsummed[0x3d]) << 8;
    unsummed.replace(headers + 4 + 20 + 64, 4, 4, '\0');
    std::string image;
    ASSERT_FALSE(stamped_image(unsummed, "x", pe_gui_subsystem, 5, &image));
    EXPECT_EQ(stored_pe_checksum(image), 0u) << t.arch;
  }
}

// template_image with count bytes at offset at replaced by value.
std::string patched(std::string template_image, size_t at, size_t count, char value) {
  // As many bytes go in as come out, so the offsets computed from the good image hold for the
  // patched one.
  return template_image.replace(at, count, count, value);
}

std::string stamped_twice_first(const std::string& template_image) {
  std::string image;
  stamped_image(template_image, "x", pe_console_subsystem, 0, &image);
  return image;
}

TEST(StampedImage, RefusesWhatWouldMakeNoValidWrapperAndChangesNothing) {
  for (const Template& t : templates) {
    const std::string good = read_file(t.path);
    const size_t headers = static_cast<unsigned char>(good[0x3c]);
    const size_t table = headers + 4 + 20 + (t.arch == std::string("i686") ? 224 : 240);
    const size_t section_count = static_cast<unsigned char>(good[headers + 6]);
    const size_t table_end = table + 40 * section_count;
    const size_t headers_size = static_cast<unsigned char>(good[headers + 24 + 60]) |
                                static_cast<unsigned char>(good[headers + 24 + 61]) << 8;
    struct Case {
      const char* what;
      std::string image;
      std::string settings;
      std::string problem;
    };
    const Case cases[] = {
        {"a shell script", "#!/bin/sh\nexit 0\n", "x",
         "it is no Windows program (it does not start with \"MZ\")"},
        {"cut in the DOS header", good.substr(0, 0x30), "x",
         "it is no Windows program (it does not start with \"MZ\")"},
        {"cut in the PE headers", good.substr(0, headers + 10), "x",
         "it is cut short in its PE headers"},
        {"cut in the optional header", good.substr(0, headers + 100), "x",
         "it is cut short in its optional header"},
        {"cut in the section table", good.substr(0, table + 50), "x",
         "it is cut short in its section table"},
        {"cut in its last section", good.substr(0, good.size() - 1), "x",
         "it is cut short in its section .reloc"},
        {"no PE signature", patched(good, headers, 1, 'Q'), "x", "it has no PE signature"},
        {"for another machine", patched(good, headers + 4, 2, '\x01'), "x",
         "it is a program for another machine than i686 or x86_64"},
        {"an appended payload", good + "payload", "x",
         "data follows its last section (a symbol table, a signature or an appended payload)"},
        {"headers full up to the first section",
         patched(good, table_end, headers_size - table_end, '\x7f'), "x",
         "its headers have no room for another section header"},
        {"settings already stamped", stamped_twice_first(good), "y",
         "it has a .qnset section already"},
        {"no settings", good, "", "the settings are empty"},
        {"settings too large", good, settings_of_size(section_size_limit + 1),
         "the settings are 1048577 bytes, more than the 1048576 a wrapper holds"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.arch) + ", " + c.what);
      std::string stamped;
      Problem problem = stamped_image(c.image, c.settings, pe_console_subsystem, 0, &stamped);
      EXPECT_EQ(problem.message, c.problem);
      EXPECT_EQ(problem.status, failed_status);
      EXPECT_EQ(stamped, "");
      std::string image = c.image;
      EXPECT_EQ(add_pe_section(image, settings_section_name, c.settings).message, c.problem);
      EXPECT_TRUE(image == c.image) << "the refused image was changed";
    }
  }
}

}  // namespace
