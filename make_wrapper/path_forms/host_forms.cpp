/*
 * Gathers what the host says of itself into HostFacts, then chooses from those facts where path
 * forms come from. The choice reads its HostFacts argument for variables, system name and drives,
 * so tests can describe hosts they do not run on; only directories are looked up on the real file
 * system. Each branch also sets origin, the phrase by which messages name the source taken.
 */
#include "make_wrapper/path_forms/host_forms.h"

#include "make_wrapper/system/tool_host.h"

namespace {

bool inside_msys2_or_cygwin(const HostFacts& host) {
  return !host.msystem.empty() || host.system_name.starts_with("CYGWIN") ||
         host.system_name.starts_with("MSYS") ||
         (host.windows && host.shell_directory.starts_with("/"));
}

// Each directory is resolved on this host before it is mapped (path_forms.h), so the side of
// each pair that this host's files take is resolved alike where it is there: a pair given
// through a symbolic link still reaches the directories beneath it. A failure when the system
// cannot place one.
Problem resolve_this_hosts_side(PathMapping* mapping) {
  for (PathPair& pair : mapping->pairs) {
    // A reference into the mapping, so that the assignment below changes the pair itself.
    std::string& native = tool_host::native_paths_are_windows ? pair.windows : pair.posix;
    // A side that is no directory here is kept as the user gave it.
    if (tool_host::kind_behind(native) != tool_host::FileKind::directory) continue;
    std::string resolved;
    if (std::error_code error = tool_host::resolved_path(native, &resolved)) {
      return failure("cannot resolve the mapping's directory " + native, error);
    }
    native = resolved;
  }
  return {};
}

}  // namespace

HostFacts facts_of_this_host() {
  using tool_host::variable;
  HostFacts host;
  host.msystem = variable("MSYSTEM");
  host.system_name = tool_host::system_name();
  host.cygpath = tool_host::find_on_search_path("cygpath", variable("PATH"));
  host.windows = tool_host::native_paths_are_windows;
  host.shell_directory = variable("PWD");
  std::vector<std::pair<std::string, std::string>> drives;
  tool_host::wine_drives(&host.wine_dosdevices, &drives);
  for (const auto& [name, target] : drives) host.wine_drives.push_back({name, target});
  return host;
}

// Fills only the fields of the source it takes and leaves the others alone, so the caller must
// pass a fresh FormSource.
Problem host_form_source(const std::vector<std::string>& path_maps, const std::string& drive,
                         const HostFacts& host, FormSource* source) {
  // Set before the first return, so that whichever source is taken has the memo.
  source->memo = host.forms_memo;
  if (!path_maps.empty() || !drive.empty()) {
    source->origin = "the mapping of --path-map and --drive";
    if (Problem problem = user_mapping(path_maps, drive, &source->mapping)) return problem;
    return resolve_this_hosts_side(&source->mapping);
  }
  // Without a cygpath even a host inside MSYS2 or Cygwin falls through to the Wine rules.
  if (inside_msys2_or_cygwin(host) && !host.cygpath.empty()) {
    source->cygpath = host.cygpath;
    source->origin = host.cygpath;
    return {};
  }
  const std::string& dosdevices = host.wine_dosdevices;
  const std::vector<DriveLink>& links = host.wine_drives;
  // This is no failure: the mapping stays empty, and origin explains the refusal once a path is
  // asked for.
  if (host.windows && links.empty()) {
    source->origin = "no mapping, since make-wrapper runs on Windows outside MSYS2 and Cygwin";
    return {};
  }
  source->mapping = wine_mapping(dosdevices, links);
  // True only for a Windows program that has Wine drives, as one without them returned above.
  source->wine_calls = host.windows;
  // "/home/ada/.wine/dosdevices" gives "/home/ada/.wine"; an empty dosdevices has no slash and
  // gives an empty prefix.
  std::string prefix = dosdevices.substr(0, dosdevices.rfind('/'));
  if (!links.empty()) {
    source->origin = "the drives of the Wine prefix " + prefix;
  } else if (!prefix.empty() && tool_host::kind_behind(prefix) != tool_host::FileKind::directory) {
    source->origin =
        "Wine's default drive, Z: for / (the Wine prefix " + prefix + " does not exist)";
  } else {
    source->origin = "Wine's default drive, Z: for / (no drives in the prefix " +
                     (prefix.empty() ? "~/.wine" : prefix) + ")";
  }
  return {};
}
