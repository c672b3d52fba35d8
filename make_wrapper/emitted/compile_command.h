// The command that compiles a wrapper's own part and links it with the prebuilt common code:
// which compiler, which flags in which order, and what the caller's environment adds.
#pragma once

#include <string>
#include <vector>

#include "make_wrapper/architecture.h"
#include "make_wrapper/settings/subsystem.h"

// The caller's variables that shape the command; an unset variable is an empty string, as make
// passes it.
struct CompileEnvironment {
  std::string cxx = "";                // CXX
  std::string cxxflags = "";           // CXXFLAGS
  std::string ldflags = "";            // LDFLAGS
  std::string source_date_epoch = "";  // SOURCE_DATE_EPOCH
};

// The flags every wrapper is compiled and linked with, those of Windows on top; the common code
// was compiled with the same.
struct WrapperFlags {
  std::vector<std::string> compile;
  std::vector<std::string> windows_compile;
  std::vector<std::string> link;
  std::vector<std::string> windows_link;
  std::vector<std::string> windows_undated_link;  // unless SOURCE_DATE_EPOCH is set
};

// What the wrapper asks of the command.
struct CompileInputs {
  Arch arch;
  std::string own_compiler;  // the one arch's common code was built with
  std::string cxx;           // --cxx, or empty when not given
  Subsystem subsystem;
  std::vector<std::string> objects;  // the prebuilt objects it links, and where its start file is
};

// The compiler with everything that goes before the part's file, and everything that goes after
// it but the output.
struct CompileCommand {
  std::vector<std::string> head;
  std::vector<std::string> tail;
};

// The command that makes the wrapper inputs ask for with these flags in this environment.
CompileCommand compile_command(const CompileInputs& inputs, const WrapperFlags& flags,
                               const CompileEnvironment& environment);

// What a failed compile says after its command, a line each: where its compiler came from
// (--cxx, CXX, or make-wrapper's own), and, for a CXX whose words name no compiler for the
// wrapper's target (a compiler for this machine, exported for another build), a hint.
std::vector<std::string> compiler_origin(const CompileInputs& inputs,
                                         const CompileEnvironment& environment);

// The words of a command or flags variable's value, split at blanks as make splits them.
std::vector<std::string> words_of(const std::string& value);
