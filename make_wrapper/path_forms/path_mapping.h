// The two forms of a build tree's directories: the POSIX form that the wrapper's script names and
// the Windows form that the wrapper puts in front of PATH. Both come from one mapping, chosen by
// the host make-wrapper runs on, so that the two lists always name the same directories:
//   Wine     the drives of the prefix, each its directory ("Z:" for "/" unless the prefix says
//            otherwise)
//   MSYS2    /c/x is C:\x; every other path lies under the installation's root
//   Cygwin   /cygdrive/c/x is C:\x; every other path lies under the installation's root
//   the user's own pairs (--path-map POSIX=WINDOWS, --drive X: for "/=X:\")
// A mapping is a list of prefix pairs; a path takes the pair with the longest prefix that it
// starts with, whole components only, and keeps the rest of itself with the other form's
// separators. MSYS2 and Cygwin write a UNC path \\server\share\x as //server/share/x.
#pragma once

#include <string>
#include <vector>

#include "make_wrapper/problem.h"

struct PathPair {
  std::string posix;    // "/home/me/.wine/drive_c", "/" for the root
  std::string windows;  // "C:\", "\\server\share"
};

struct PathMapping {
  std::vector<PathPair> pairs;
  bool unc_as_double_slash = false;  // //server/share/x is \\server\share\x
};

// Whether path is an absolute POSIX path: it begins with "/".
bool is_absolute_posix(const std::string& path);

// Whether path is an absolute Windows path: a drive letter of either case, ":" and a separator,
// or a UNC path; either separator.
bool is_absolute_windows(const std::string& path);

// A Windows path with "\" for every separator and its drive letter in upper case.
std::string windows_normal(const std::string& path);

// A drive link of a Wine prefix's dosdevices directory: its name ("c:") and where it points, as
// the link says ("../drive_c", "/").
struct DriveLink {
  std::string name;
  std::string target;
};

// Wine's mapping from the drive links of the prefix whose dosdevices directory is given:
// relative targets lie in that directory; names that are no drive as Wine looks drives up ("c::",
// "com1", "D:", which is not in lower case) are skipped.
// "Z:" for "/" when there are no drive links.
PathMapping wine_mapping(const std::string& dosdevices, const std::vector<DriveLink>& links);

// MSYS2's mapping for an installation at root (a Windows path, "C:\msys64").
PathMapping msys2_mapping(const std::string& root);

// Cygwin's mapping for an installation at root (a Windows path, "C:\cygwin64").
PathMapping cygwin_mapping(const std::string& root);

// The user's mapping from --path-map values (POSIX=WINDOWS), after the pair of --drive when one
// was given (drive empty when not); a usage error that names the value when one is not an
// absolute POSIX path, "=" and an absolute Windows path.
Problem user_mapping(const std::vector<std::string>& path_maps, const std::string& drive,
                     PathMapping* mapping);

// The Windows form of an absolute POSIX path; false with *problem set, naming the path, when it
// is not absolute or no pair of mapping reaches it.
bool windows_form_of(const PathMapping& mapping, const std::string& posix, std::string* windows,
                     std::string* problem);

// The POSIX form of an absolute Windows path (a drive letter of either case or a UNC path, with
// either separator); false with *problem set, naming the path, when it is neither or no pair of
// mapping reaches it.
bool posix_form_of(const PathMapping& mapping, const std::string& windows, std::string* posix,
                   std::string* problem);
