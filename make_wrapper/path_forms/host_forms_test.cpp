/*
 * Checks which source of path forms a described host gets, what that source then answers, and how
 * its origin reads. Hosts are either written out as HostFacts or built by on_linux, which has the
 * real drive reader look at a prefix made on disk by wine_prefix. A fixed-answer cygpath script
 * shows whether cygpath was asked. Some helpers and tests change HOME, WINEPREFIX, PATH or the
 * current directory, which belong to the whole process, so the order of setting, reading and
 * putting back matters.
 */
#include "make_wrapper/path_forms/host_forms.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "make_wrapper/system/tool_host.h"
#include "make_wrapper/testing/test_script.h"

namespace {

namespace fs = std::filesystem;

// A Wine prefix of the test's own, named for it, since the tests run at once: C: its drive_c, D:
// a directory of the test, Z: the root.
std::string wine_prefix(const std::string& name) {
  std::string prefix = test_file("host_forms_prefix_" + name);
  // Clears what an earlier run left, since create_symlink throws when the link is already there.
  // remove_all deletes links without following them, so z: costs only the link and not the root it
  // points to.
  fs::remove_all(prefix);
  fs::create_directories(prefix + "/dosdevices");
  fs::create_directories(prefix + "/drive_c");
  fs::create_directories(prefix + "/d-drive");
  // A relative target counts from the directory that holds the link, so this one means drive_c in
  // the prefix. The d: link is absolute, so both kinds get read.
  fs::create_symlink("../drive_c", prefix + "/dosdevices/c:");
  fs::create_symlink(prefix + "/d-drive", prefix + "/dosdevices/d:");
  fs::create_symlink("/", prefix + "/dosdevices/z:");
  return prefix;
}

// A cygpath that answers every question with one fixed path, so that the test sees it was asked.
std::string asked_cygpath() {
  return test_script("host_forms_cygpath", "#!/bin/sh\nprintf '%s\\n' 'C:\\asked'\n");
}

// The facts of a Linux host, its Wine drives read by the seam as make-wrapper reads them, with
// WINEPREFIX and HOME as given (unset when empty).
HostFacts on_linux(const std::string& msystem, const std::string& system_name,
                   const std::string& cygpath, const std::string& wineprefix,
                   const std::string& home) {
  // The remaining members keep their defaults: no Windows program, no PWD and no memo.
  HostFacts host{msystem, system_name, cygpath};
  const char* saved_home = getenv("HOME");
  // Copied before the loop, because the pointer from getenv may no longer be good once setenv or
  // unsetenv has run.
  const std::string old_home = saved_home != nullptr ? saved_home : "";
  for (const auto& [name, value] : {std::pair{"WINEPREFIX", wineprefix}, {"HOME", home}}) {
    // An empty value unsets the variable, as one set to nothing is a different case from one that
    // is not there.
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
  std::vector<std::pair<std::string, std::string>> drives;
  // Must run while the two variables hold the case's values; the lines after it undo them.
  tool_host::wine_drives(&host.wine_dosdevices, &drives);
  for (const auto& [name, target] : drives) host.wine_drives.push_back({name, target});
  unsetenv("WINEPREFIX");
  if (saved_home != nullptr) setenv("HOME", old_home.c_str(), 1);
  return host;
}

// Gives the Windows form or, when there is none, the problem's message, so that one expected
// string in a case covers both outcomes.
std::string windows_form_by(const FormSource& source, const std::string& posix) {
  PathForms forms;
  Problem problem = forms_of(source, posix, &forms);
  return problem ? problem.message : forms.windows;
}

// Cases often offer more than one source at once, so that they test the order and not only each
// source. With --drive E:, a cygpath and a prefix all present, "/src/b" must become "E:\src\b",
// neither "C:\asked" nor a drive of the prefix.
TEST(HostForms, TakeTheUsersMappingThenTheSystemsCygpathThenWines) {
  const std::string prefix = wine_prefix("sources");
  const std::string cygpath = asked_cygpath();
  struct Case {
    const char* what;
    std::vector<std::string> path_maps;
    std::string drive;
    HostFacts host;
    std::string posix;
    std::string windows;
  };
  // The on_linux calls run while this array is built, so every environment change is over before
  // the loop starts. Hosts in braces fill HostFacts by position: msystem, system_name, cygpath,
  // wine_dosdevices, wine_drives, windows, shell_directory. A new member put between these would
  // shift the values. Where the test's prefix is used, z: reaches the same directories as c: and
  // d:, so "D:\b" also shows that the nearer drive wins over the root.
  const Case cases[] = {
      {"no prefix at all", {}, "", {}, "/b", "Z:\\b"},
      {"a prefix that does not exist",
       {},
       "",
       on_linux("", "Linux", "", prefix + "/none", ""),
       "/b",
       "Z:\\b"},
      {"the prefix in WINEPREFIX, its own drive",
       {},
       "",
       on_linux("", "Linux", "", prefix, ""),
       prefix + "/d-drive/b",
       "D:\\b"},
      {"the prefix in WINEPREFIX, through a relative link",
       {},
       "",
       on_linux("", "Linux", "", prefix, ""),
       prefix + "/drive_c/b",
       "C:\\b"},
      {"~/.wine when WINEPREFIX is unset",
       {},
       "",
       on_linux("", "Linux", "", "", prefix + "/home"),
       "/b",
       "Z:\\b"},
      {"MSYS2: MSYSTEM and a cygpath",
       {},
       "",
       on_linux("MINGW64", "Linux", cygpath, prefix, ""),
       "/b",
       "C:\\asked"},
      {"Cygwin: its system name and a cygpath",
       {},
       "",
       on_linux("", "CYGWIN_NT-10.0-19045", cygpath, prefix, ""),
       "/b",
       "C:\\asked"},
      {"MSYS2's own system name",
       {},
       "",
       on_linux("", "MSYS_NT-10.0", cygpath, "", ""),
       "/b",
       "C:\\asked"},
      {"a cygpath outside either system is not asked",
       {},
       "",
       on_linux("", "Linux", cygpath, "", ""),
       "/b",
       "Z:\\b"},
      {"MSYSTEM without a cygpath: Wine's",
       {},
       "",
       on_linux("MINGW64", "Linux", "", prefix, ""),
       prefix + "/d-drive",
       "D:\\"},
      {"--drive before cygpath and prefix",
       {},
       "E:",
       on_linux("MINGW64", "Linux", cygpath, prefix, ""),
       "/src/b",
       "E:\\src\\b"},
      {"a Windows program under Wine: the drives that Wine gives it",
       {},
       "",
       {"", "", "", prefix + "/dosdevices", {{"c:", "../drive_c"}}, true},
       prefix + "/drive_c/b",
       "C:\\b"},
      {"a Windows program outside Wine has no drives",
       {},
       "",
       {"", "", "", "", {}, true},
       prefix + "/d-drive/b",
       "has no Windows form: no path mapping gives a Windows form to '" + prefix +
           "/d-drive/b' (by no mapping, since make-wrapper runs on Windows outside MSYS2 and "
           "Cygwin; --path-map POSIX=WINDOWS gives one)"},
      {"a Windows program started by Cygwin's shell asks its cygpath",
       {},
       "",
       {"", "", cygpath, "", {}, true, "/home/ada/src"},
       "/b",
       "C:\\asked"},
      {"a Windows program started by cmd, with a cygpath on PATH, asks none",
       {},
       "",
       {"", "", cygpath, "", {}, true, "C:\\src"},
       "/b",
       "has no Windows form: no path mapping gives a Windows form to '/b' (by no mapping, since "
       "make-wrapper runs on Windows outside MSYS2 and Cygwin; --path-map POSIX=WINDOWS gives "
       "one)"},
      {"a Linux shell's PWD is no mark",
       {},
       "",
       {"", "Linux", cygpath, "", {}, false, "/home/ada"},
       "/b",
       "Z:\\b"},
      {"a Windows program in MSYS2 asks its cygpath",
       {},
       "",
       {"UCRT64", "", cygpath, "", {}, true},
       "/b",
       "C:\\asked"},
      {"--path-map alone reaches only its own",
       {"/src=D:\\"},
       "",
       on_linux("", "Linux", "", prefix, ""),
       "/b",
       "has no Windows form: no path mapping gives a Windows form to '/b' (by the mapping of "
       "--path-map and --drive; --path-map POSIX=WINDOWS gives one)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new source for each case, since host_form_source does not clear what an earlier choice
    // set.
    FormSource source;
    Problem problem = host_form_source(c.path_maps, c.drive, c.host, &source);
    ASSERT_FALSE(problem) << problem.message;
    EXPECT_EQ(windows_form_by(source, c.posix), c.windows);
  }
}

TEST(HostForms, SayWhichMappingTheyTook) {
  const std::string prefix = wine_prefix("origins");
  struct Case {
    HostFacts host;
    std::string origin;
  };
  // The second case names a directory that is not there. The third names one that exists but has
  // no dosdevices inside it, so it counts as a prefix without drives. The last has no facts at
  // all, and its message falls back to the text "~/.wine".
  const Case cases[] = {
      {on_linux("", "Linux", "", prefix, ""), "the drives of the Wine prefix " + prefix},
      {on_linux("", "Linux", "", prefix + "/none", ""),
       "Wine's default drive, Z: for / (the Wine prefix " + prefix + "/none does not exist)"},
      {on_linux("", "Linux", "", prefix + "/dosdevices", ""),
       "Wine's default drive, Z: for / (no drives in the prefix " + prefix + "/dosdevices)"},
      {{}, "Wine's default drive, Z: for / (no drives in the prefix ~/.wine)"},
  };
  for (const Case& c : cases) {
    FormSource source;
    Problem problem = host_form_source({}, "", c.host, &source);
    ASSERT_FALSE(problem) << problem.message;
    EXPECT_EQ(source.origin, c.origin);
  }
}

// The cygpath asked is the first on PATH, an empty entry being the current directory.
TEST(HostForms, FindCygpathOnPath) {
  const std::string dir = testing::TempDir() + "/host_forms_path";
  fs::create_directories(dir + "/first");
  fs::create_directories(dir + "/second");
  fs::create_directories(dir + "/not-executable");
  for (const char* sub : {"/first", "/second", "/not-executable"}) {
    std::ofstream(dir + sub + "/cygpath") << "#!/bin/sh\n";
  }
  // Only these two copies get the execute bit; the third stays a plain readable file, which the
  // search must pass over.
  fs::permissions(dir + "/first/cygpath", fs::perms::owner_all);
  fs::permissions(dir + "/second/cygpath", fs::perms::owner_all);
  fs::permissions(dir + "/not-executable/cygpath", fs::perms::owner_read);
  const char* saved = getenv("PATH");
  const std::string old_path = saved != nullptr ? saved : "";
  // Kept with PATH, as both are changed below for the whole process.
  const std::string old_dir = fs::current_path().string();
  // Makes an empty PATH entry mean the directory "second", which holds an executable cygpath.
  fs::current_path(dir + "/second");
  struct Case {
    std::string path;
    std::string found;
  };
  // In the second case the empty entry between the two colons comes before "first", so "./cygpath"
  // is found and "first" is not reached. An empty PATH counts as one empty entry and finds the
  // same file.
  const Case cases[] = {
      {dir + "/not-executable:" + dir + "/first:" + dir + "/second", dir + "/first/cygpath"},
      {dir + "/not-executable::" + dir + "/first", "./cygpath"},
      {dir + "/not-executable", ""},
      {"", "./cygpath"},
  };
  for (const Case& c : cases) {
    // facts_of_this_host reads the real environment, so the case's PATH has to be set in it.
    setenv("PATH", c.path.c_str(), 1);
    // EXPECT rather than ASSERT lets the test go on after a mismatch and reach the lines that put
    // PATH and the directory back.
    EXPECT_EQ(facts_of_this_host().cygpath, c.found) << c.path;
  }
  setenv("PATH", old_path.c_str(), 1);
  fs::current_path(old_dir);
}

}  // namespace
