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
