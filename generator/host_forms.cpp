/*
 * Collects facts about the host and chooses from them how paths get their other form.
 * facts_of_this_host reads the environment and uname into a HostFacts, and host_form_source
 * decides from that: the user's own mapping first, then cygpath, then the drives of a Wine prefix.
 * It fills either the source's cygpath or its mapping, and puts words for the choice in origin.
 */
#include "generator/host_forms.h"

#include <stdlib.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

std::string variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

// The first executable cygpath in the directories of path; empty when there is none. An empty
// entry is the current directory, as the shell reads it.
std::string cygpath_on(const std::string& path) {
  size_t at = 0;
  // The bound is <= so that an empty last entry is tried too: for "/bin:" at is 0, then 5, and the
  // second pass tries "./cygpath". An empty path gets that one pass as well.
  while (at <= path.size()) {
    size_t end = std::min(path.find(':', at), path.size());
    std::string dir = path.substr(at, end - at);
    std::string candidate = (dir.empty() ? "." : dir) + "/cygpath";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

bool inside_msys2_or_cygwin(const HostFacts& host) {
  return !host.msystem.empty() || host.system_name.starts_with("CYGWIN") ||
         host.system_name.starts_with("MSYS");
}

}  // namespace

HostFacts facts_of_this_host() {
  HostFacts host;
  host.msystem = variable("MSYSTEM");
  struct utsname names;
  if (uname(&names) == 0) host.system_name = names.sysname;
  host.cygpath = cygpath_on(variable("PATH"));
  host.wineprefix = variable("WINEPREFIX");
  host.home = variable("HOME");
  return host;
}

bool host_form_source(const std::vector<std::string>& path_maps, const std::string& drive,
                      const HostFacts& host, FormSource* source, std::string* problem) {
  if (!path_maps.empty() || !drive.empty()) {
    source->origin = "the mapping of --path-map and --drive";
    return user_mapping(path_maps, drive, &source->mapping, problem);
  }
  // Both are needed: with no cygpath found, even an MSYS2 or Cygwin host goes on to the Wine
  // drives.
  if (inside_msys2_or_cygwin(host) && !host.cygpath.empty()) {
    source->cygpath = host.cygpath;
    source->origin = host.cygpath;
    return true;
  }
  std::string dosdevices = dosdevices_of(host.wineprefix, host.home);
  std::vector<DriveLink> links =
      dosdevices.empty() ? std::vector<DriveLink>{} : read_drive_links(dosdevices);
  source->mapping = wine_mapping(dosdevices, links);
  // "/w/dosdevices" gives "/w"; an empty dosdevices gives an empty prefix, for which the message
  // names ~/.wine.
  std::string prefix = dosdevices.substr(0, dosdevices.rfind('/'));
  source->origin = links.empty() ? "Wine's default drive, Z: for / (no drives in the prefix " +
                                       (prefix.empty() ? "~/.wine" : prefix) + ")"
                                 : "the drives of the Wine prefix " + prefix;
  return true;
}
