#include "make_wrapper/image/program_subsystem.h"

#include <stdio.h>

#include "make_wrapper/image/pe_format.h"
#include "make_wrapper/system/tool_host.h"

std::string pe_subsystem(const std::string& bytes) {
  size_t file_header = pe::file_header_at(bytes, pe::file_header_size + pe::subsystem_field + 2);
  if (file_header == std::string::npos) return "";
  size_t subsystem_at = file_header + pe::file_header_size + pe::subsystem_field;
  return pe::read_le(bytes, subsystem_at, 2) == pe_gui_subsystem ? windows_subsystem
                                                                 : console_subsystem;
}

std::string pe_machine(const std::string& bytes) {
  size_t file_header = pe::file_header_at(bytes, pe::machine_field + 2);
  if (file_header == std::string::npos) return "";
  unsigned machine = pe::read_le(bytes, file_header + pe::machine_field, 2);
  if (machine == pe::i686_machine) return "i686";
  if (machine == pe::x86_64_machine) return "x86_64";
  char named[16];
  snprintf(named, sizeof named, "machine 0x%04X", machine);
  return named;
}

std::string program_head(const std::string& path) {
  // The headers lie in the first kilobytes; a file that is not a program need not be read whole.
  std::string head;
  if (tool_host::read_file_head(path, 4096, &head)) return "";
  return head;
}

std::string program_subsystem(const std::string& path) { return pe_subsystem(program_head(path)); }
