/*
 * Reads the machine and the subsystem from the PE headers in a program's bytes. Both readers tell
 * pe::file_header_at how many bytes they need from the file header on, so headers cut short give
 * nullopt. program_subsystem joins the steps: program_head reads the file's head, pe_subsystem
 * judges it.
 */
#include "make_wrapper/image/program_subsystem.h"

#include <stdio.h>

#include "make_wrapper/architecture.h"
#include "make_wrapper/image/pe_format.h"
#include "make_wrapper/system/tool_host.h"

std::optional<Subsystem> pe_subsystem(const std::string& bytes) {
  // In the PE layout that is 20 + 68 + 2 = 90 bytes. The field lies at 68 in 32-bit and 64-bit
  // optional headers alike, so the magic need not be read.
  size_t file_header = pe::file_header_at(bytes, pe::file_header_size + pe::subsystem_field + 2);
  if (file_header == std::string::npos) return std::nullopt;
  size_t subsystem_at = file_header + pe::file_header_size + pe::subsystem_field;
  return pe::read_le(bytes, subsystem_at, 2) == pe_gui_subsystem ? Subsystem::windows
                                                                 : Subsystem::console;
}

std::optional<unsigned> pe_machine(const std::string& bytes) {
  size_t file_header = pe::file_header_at(bytes, pe::machine_field + 2);
  if (file_header == std::string::npos) return std::nullopt;
  return pe::read_le(bytes, file_header + pe::machine_field, 2);
}

std::string machine_name(unsigned machine) {
  if (std::optional<Arch> arch = windows_arch_of_machine(machine)) return arch_name(*arch);
  char named[24];
  // At most 10 characters, 8 hex digits and the NUL: 19 of the 24.
  snprintf(named, sizeof named, "machine 0x%04X", machine);
  return named;
}

std::error_code program_head(const std::string& path, std::string* head) {
  // The headers lie in the first kilobytes; a file that is not a program need not be read whole.
  head->clear();
  return tool_host::read_file_head(path, 4096, head);
}

std::optional<Subsystem> program_subsystem(const std::string& path) {
  std::string head;
  if (program_head(path, &head)) return std::nullopt;
  return pe_subsystem(head);
}
