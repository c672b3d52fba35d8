// Which kind of Windows program a wrapper stands for: a console program, or one of the GUI
// subsystem, whose wrapper must open no console either.
#pragma once

#include <string>

// --subsystem's values, as the option takes them.
inline constexpr char console_subsystem[] = "console";
inline constexpr char windows_subsystem[] = "windows";

// The subsystem that the PE headers of the program in bytes say, as --subsystem names it:
// "windows" for the GUI subsystem, "console" for any other program; empty when bytes hold no PE
// headers that say one.
std::string pe_subsystem(const std::string& bytes);

// The subsystem of the program file at path, read from its PE headers; empty when there is no
// such file or it is no Windows program.
std::string program_subsystem(const std::string& path);

// The machine that the PE headers of the program in bytes name, as --arch names it ("i686",
// "x86_64"), or as "machine 0xHHHH" for another; empty when bytes hold no PE headers.
std::string pe_machine(const std::string& bytes);

// The first kilobytes of the file at path, which hold a program's headers; empty when it cannot
// be read.
std::string program_head(const std::string& path);
