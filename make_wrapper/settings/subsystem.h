// The kind of Windows program a wrapper is: a console program, or one of the GUI subsystem, whose
// wrapper opens no console either. A wrapper should be of its program's kind.
#pragma once

#include <optional>
#include <string>

enum class Subsystem { console, windows };

// The kind that --subsystem names, console or windows; nullopt for any other name.
inline std::optional<Subsystem> subsystem_named(const std::string& name) {
  if (name == "console") return Subsystem::console;
  if (name == "windows") return Subsystem::windows;
  return std::nullopt;
}
