// The architectures make-wrapper makes wrappers for, and what the tool knows of each. What the
// build chose for each, its compiler, comes from cmake/wrapper_build.cmake (tool_config.h).
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>

#include "make_wrapper/image/pe_format.h"

// What an architecture's wrappers run on: Windows' runtime, or the host's stand-in for the tests.
// It says which joined code and which flags they take.
enum class Runtime { windows, posix };

// 32-bit and 64-bit Windows, and the host's stand-in, which mimics Windows so that the project's
// own tests can run the wrapper's code without Wine: only the test build of make-wrapper takes it.
enum class Arch { i686, x86_64, posix_test_stand_in };

struct ArchFacts {
  Arch arch;         // the row's own, which the table's order is checked by
  const char* name;  // as --arch takes it, and the directory of its prebuilt code
  Runtime runtime;
  unsigned machine;  // the PE file header's machine; 0 for the stand-in, which makes no PE programs
  int bits;          // of its Windows programs, as a warning names them
  const char* symbol_prefix;  // what the compiler puts in front of a C name: "_" on i686
  // Its wrappers link a start file of its own, prebuilt beside the common code, in place of the
  // compiler's (cmake/wrapper_build.cmake).
  bool own_start_file;
};

// One row for each, in Arch's order.
inline constexpr ArchFacts arch_table[] = {
    {.arch = Arch::i686,
     .name = "i686",
     .runtime = Runtime::windows,
     .machine = pe::i686_machine,
     .bits = 32,
     .symbol_prefix = "_",
     .own_start_file = true},
    {.arch = Arch::x86_64,
     .name = "x86_64",
     .runtime = Runtime::windows,
     .machine = pe::x86_64_machine,
     .bits = 64,
     .symbol_prefix = "",
     .own_start_file = false},
    {.arch = Arch::posix_test_stand_in,
     .name = "posix-test-stand-in",
     .runtime = Runtime::posix,
     .machine = 0,
     .bits = 0,
     .symbol_prefix = "",
     .own_start_file = false},
};

constexpr bool rows_in_order() {
  for (size_t i = 0; i < std::size(arch_table); ++i) {
    if (arch_table[i].arch != static_cast<Arch>(i)) return false;
  }
  return true;
}
static_assert(rows_in_order(), "arch_table holds one row for each Arch, in Arch's order");

constexpr const ArchFacts& facts_of(Arch arch) { return arch_table[static_cast<size_t>(arch)]; }

constexpr const char* arch_name(Arch arch) { return facts_of(arch).name; }

// Whether its wrappers are Windows programs, rather than the host's stand-in for the tests.
constexpr bool is_windows(Arch arch) { return facts_of(arch).runtime == Runtime::windows; }

// The Windows architecture whose programs the PE file header's machine names; nullopt for
// another machine.
inline std::optional<Arch> windows_arch_of_machine(unsigned machine) {
  for (const ArchFacts& facts : arch_table) {
    if (facts.runtime == Runtime::windows && facts.machine == machine) return facts.arch;
  }
  return std::nullopt;
}
