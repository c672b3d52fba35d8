// Which source of path forms make-wrapper takes on the host it runs on, first that applies:
//   the user's own   --path-map and --drive, when either is given
//   MSYS2, Cygwin    the system's cygpath, when it is on PATH and make-wrapper runs inside that
//                    system: MSYSTEM is set (MSYS2 sets it in every shell) or the system's name
//                    is Cygwin's or MSYS2's ("CYGWIN_NT-10.0", "MSYS_NT-10.0"); to a Windows
//                    program, also when PWD is a POSIX path, as a POSIX shell leaves it
//   Wine             the drives of the prefix the host's programs see (tool_host::wine_drives):
//                    to a Windows program under Wine, the prefix it runs in, as Wine itself
//                    gives them; on any other host the prefix in WINEPREFIX, else ~/.wine; "Z:"
//                    for "/" when that prefix has none
//   nothing          on Windows itself, outside MSYS2 and Cygwin: each directory that a
//                    --path-map does not reach is refused
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "make_wrapper/path_forms/path_forms.h"

// What make-wrapper reads of its host to choose: variables, the system's name, and the cygpath
// found on PATH (empty when none is).
struct HostFacts {
  std::string msystem;
  std::string system_name;
  std::string cygpath;
  // The Wine prefix's dosdevices directory (empty when none is known) and its drives.
  std::string wine_dosdevices = "";
  std::vector<DriveLink> wine_drives = {};
  // Whether make-wrapper runs on Windows, or under Wine as a Windows program.
  bool windows = false;
  // PWD, which a POSIX shell exports as a POSIX path and cmd and PowerShell do not set: to a
  // Windows program, a mark of Cygwin's shell, which sets no MSYSTEM and whose system name a
  // Windows program cannot read.
  std::string shell_directory = "";
  // Where the run's sources of forms keep their answers (FormsMemo); none kept without one.
  std::shared_ptr<FormsMemo> forms_memo = nullptr;
};

// The facts of the host this process runs on.
HostFacts facts_of_this_host();

// The source of forms for a run given path_maps (--path-map values, in order) and drive
// (--drive, empty when not given) on host; a usage error when a value is not one.
Problem host_form_source(const std::vector<std::string>& path_maps, const std::string& drive,
                         const HostFacts& host, FormSource* source);
