// Which kind of Windows program a wrapper stands for: a console program, or one of the GUI
// subsystem, whose wrapper must open no console either; and which machine a program is for.
#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "make_wrapper/settings/subsystem.h"

// The subsystem that the PE headers of the program in bytes say: the GUI subsystem's, windows,
// console for any other program; nullopt when bytes hold no PE headers that say one.
std::optional<Subsystem> pe_subsystem(const std::string& bytes);

// The subsystem of the program file at path, read from its PE headers; nullopt when there is no
// such file, it cannot be read, or it is no Windows program.
std::optional<Subsystem> program_subsystem(const std::string& path);

// The machine that the PE headers of the program in bytes name, the file header's field; nullopt
// when bytes hold no PE headers.
std::optional<unsigned> pe_machine(const std::string& bytes);

// A machine as a message names it: as --arch names a Windows architecture ("i686", "x86_64"),
// else "machine 0xHHHH".
std::string machine_name(unsigned machine);

// The first kilobytes of the file at path, which hold a program's headers, into *head.
std::error_code program_head(const std::string& path, std::string* head);
