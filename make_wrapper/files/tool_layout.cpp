#include "make_wrapper/files/tool_layout.h"

#include <map>

#include "make_wrapper/files/making.h"
#include "make_wrapper/system/tool_host.h"

// Embedded by the build from the project's sources.
extern const char qn_common_windows[];
extern const char qn_common_posix[];
extern const char qn_script_template[];

namespace {

bool is_file(const std::string& path) {
  return tool_host::kind_behind(path) == tool_host::FileKind::regular;
}

// The tool's own file, wherever a link to it or the current directory lie, or why the system
// cannot say which it is: asked once a run, since the running file does not move.
struct OwnFile {
  std::string path;
  std::error_code error;
};

const OwnFile& tool_file() {
  static const OwnFile tool = [] {
    OwnFile found;
    found.error = tool_host::own_file(&found.path);
    return found;
  }();
  return tool;
}

}  // namespace

std::optional<Arch> find_arch(const std::string& name, std::span<const Arch> archs) {
  for (Arch arch : archs) {
    if (name == arch_name(arch)) return arch;
  }
  return std::nullopt;
}

std::string offered_arch_names(std::optional<Arch> marked) {
  std::string names;
  for (Arch arch : offered_archs) {
    names += names.empty() ? "" : " or ";
    names += arch_name(arch);
    if (arch == marked) names += " (default)";
  }
  return names;
}

std::string prebuilt_dir() {
  const OwnFile& tool = tool_file();
  if (tool.error) return "";
  return path_below(directory_of(tool.path), prebuilt_dir_from_tool);
}

namespace {

std::vector<std::string> look_for_prebuilt_objects(Arch arch) {
  std::string prebuilt = prebuilt_dir();
  // None where the tool cannot find its own file: not in the current directory, which an empty
  // one would name.
  if (prebuilt.empty()) return {};
  std::string dir = path_below(prebuilt, std::string(arch_name(arch)) + "/");
  std::vector<std::string> objects = {dir + "wrapper.o"};
  // The application manifest, as a resource.
  if (is_windows(arch)) objects.push_back(dir + "manifest.o");
  // i686's start file of its own, which the compiler takes in place of its own by -B
  // (cmake/wrapper_build.cmake); named as an object, it would be linked twice.
  bool own_start_file = facts_of(arch).own_start_file;
  if (own_start_file) objects.push_back(dir + "crtbegin.o");
  for (const std::string& object : objects) {
    if (!is_file(object)) return {};
  }
  if (own_start_file) {
    objects.pop_back();
    objects.insert(objects.begin(), "-B" + dir);
  }
  return objects;
}

}  // namespace

std::vector<std::string> prebuilt_objects(Arch arch) {
  // Looked for once a run for each architecture: the installation's files, which no run writes.
  static std::map<Arch, std::vector<std::string>> found;
  auto [at, added] = found.try_emplace(arch);
  if (added) at->second = look_for_prebuilt_objects(arch);
  return at->second;
}

std::string carried_arch_names() {
  std::string names;
  for (Arch arch : offered_archs) {
    if (prebuilt_objects(arch).empty()) continue;
    names += names.empty() ? "" : " ";
    names += arch_name(arch);
  }
  return names.empty() ? "none" : names;
}

Problem no_prebuilt_code_problem(Arch arch) {
  if (std::error_code error = tool_file().error) {
    return failure("make-wrapper cannot find its own file, from which it looks for its files",
                   error);
  }
  std::string dir = prebuilt_dir();
  if (carried_arch_names() == "none") {
    return failure("make-wrapper finds none of its files in " + dir +
                   ", where it looks from its own file: the tool in bin/ and its files in "
                   "lib/quarnel-wrapper/ are installed together and go together (copy or move the "
                   "whole installation, or link to the tool where it is installed)");
  }
  std::string name = arch_name(arch);
  return failure("this installation carries no prebuilt code for --arch " + name + " (in " +
                 path_below(dir, name) + "): its compiler, " + built_compiler(arch) +
                 ", was missing when make-wrapper was built; install it and build make-wrapper "
                 "again");
}

const char* common_source(Runtime runtime) {
  return runtime == Runtime::windows ? qn_common_windows : qn_common_posix;
}

std::string wrapper_template_path(Arch arch) {
  return path_below(prebuilt_dir(), std::string(arch_name(arch)) + "/wrapper-template.exe");
}

const char* script_template() { return qn_script_template; }
