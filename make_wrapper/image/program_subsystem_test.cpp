#include "make_wrapper/image/program_subsystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first bytes of a program: a DOS header that points to the PE headers at headers_at, the
// signature, a file header and an optional header whose subsystem field holds subsystem.
std::string program_head(size_t headers_at, unsigned subsystem, uint16_t magic = 0x10b) {
  std::string bytes(headers_at + 4 + 20 + 96, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  for (int i = 0; i < 4; ++i) bytes[0x3c + i] = static_cast<char>(headers_at >> (8 * i));
  bytes.replace(headers_at, 4, std::string("PE\0\0", 4));
  size_t optional = headers_at + 4 + 20;
  bytes[optional] = static_cast<char>(magic & 0xff);
  bytes[optional + 1] = static_cast<char>(magic >> 8);
  bytes[optional + 68] = static_cast<char>(subsystem);
  return bytes;
}

TEST(PeSubsystem, ReadsTheKindOfProgramFromItsHeaders) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<Subsystem> subsystem;
  };
  const Case cases[] = {
      {"a GUI program", program_head(0x80, 2), Subsystem::windows},
      {"a console program", program_head(0x80, 3), Subsystem::console},
      {"a 64-bit GUI program", program_head(0x40, 2, 0x20b), Subsystem::windows},
      {"a native program is no GUI program", program_head(0x80, 1), Subsystem::console},
      {"a shell script", "#!/bin/sh\nexit 0\n", std::nullopt},
      {"a DOS header alone", program_head(0x80, 2).substr(0, 0x40), std::nullopt},
      {"headers cut before the subsystem", program_head(0x80, 2).substr(0, 0x80 + 4 + 20 + 68),
       std::nullopt},
      {"no PE signature",
       [] {
         std::string bytes = program_head(0x80, 2);
         bytes[0x80] = 'N';
         return bytes;
       }(),
       std::nullopt},
      {"headers said to lie past the end",
       program_head(0x80, 2).replace(0x3c, 4, "\xff\xff\xff\x7f"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pe_subsystem(c.bytes), c.subsystem) << c.what;
}

TEST(ProgramSubsystem, IsNoneForAFileThatIsNotThere) {
  EXPECT_EQ(program_subsystem("/nonexistent/.libs/x.exe"), std::nullopt);
}

// The machine as the file header holds it, and as the messages name it: a Windows architecture by
// its --arch name, any other machine by its number, 0 too, which the stand-in's row holds.
TEST(PeMachine, ReadsTheFileHeadersMachineAndNamesIt) {
  struct Case {
    unsigned machine;
    const char* name;
  };
  const Case cases[] = {
      {0x14c, "i686"},           {0x8664, "x86_64"},
      {0x1c4, "machine 0x01C4"}, {0xaa64, "machine 0xAA64"},
      {0, "machine 0x0000"},
  };
  for (const Case& c : cases) {
    std::string bytes = program_head(0x80, 3);
    bytes[0x80 + 4] = static_cast<char>(c.machine & 0xff);
    bytes[0x80 + 5] = static_cast<char>(c.machine >> 8);
    EXPECT_EQ(pe_machine(bytes), c.machine) << c.name;
    EXPECT_EQ(machine_name(c.machine), c.name);
  }
  EXPECT_EQ(pe_machine("#!/bin/sh\n"), std::nullopt);
  EXPECT_EQ(pe_machine(program_head(0x80, 3).substr(0, 0x80 + 5)), std::nullopt);
}

}  // namespace
