// Where make-wrapper finds what it makes wrappers from: the common code of each architecture,
// prebuilt beside the tool, and the texts it carries in itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "make_wrapper/problem.h"
#include "make_wrapper/tool_config.h"

// The architecture of archs named, or nullopt when there is none of that name.
std::optional<Arch> find_arch(const std::string& name, std::span<const Arch> archs);

// The architectures offered to users, as a message lists them: "i686 or x86_64"; with marked, as
// --help lists them, that one followed by " (default)".
std::string offered_arch_names(std::optional<Arch> marked = std::nullopt);

// The directory that holds a subdirectory of prebuilt code for each architecture, found from the
// tool's own file, symbolic links followed; empty when the system cannot say which file that is.
std::string prebuilt_dir();

// The prebuilt objects every wrapper of arch links, after the option that has the compiler take
// the prebuilt start file of i686 for its own; an empty list when this installation does not
// carry them all.
std::vector<std::string> prebuilt_objects(Arch arch);

// The offered architectures whose prebuilt code this installation carries, separated by blanks.
std::string carried_arch_names();

// Why there is no prebuilt code of arch where the tool looks, a failure: the system cannot say
// which file the tool is, the tool is away from its files, of which it then finds none, or its
// build had no compiler for arch.
Problem no_prebuilt_code_problem(Arch arch);

// The code every wrapper for runtime shares, as the head of its one source file.
const char* common_source(Runtime runtime);

// The prebuilt wrapper of arch that make-wrapper stamps each wrapper from, where this
// installation keeps it.
std::string wrapper_template_path(Arch arch);

// The template of the script each wrapper carries.
const char* script_template();
