// make-wrapper's system seam on the host it is built for: on Linux here, and as a Windows program
// under Wine in the Windows builds. Each call as its callers rely on it: what it does, and the
// system's code, worded by the system, when it cannot.
#include "make_wrapper/system/tool_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using tool_host::FileKind;

// A directory of the test's own, empty, in the test's temporary directory.
std::string scratch(const std::string& name) {
  std::string dir = testing::TempDir();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  dir += tool_host::path_separators[0] + ("tool_host_" + name);
  std::vector<std::string> stack = {dir};
  // What an earlier run left, files and then the directories they were in.
  for (const char* leftover : {"a", "b", "c", "new", "sub"}) {
    std::string path = dir + tool_host::path_separators[0] + leftover;
    tool_host::remove_file(path.c_str());
    tool_host::remove_directory(path.c_str());
  }
  tool_host::remove_directory(dir.c_str());
  bool made = false;
  EXPECT_FALSE(tool_host::make_directory(dir, &made));
  return dir;
}

std::string below(const std::string& dir, const std::string& name) {
  return dir + tool_host::path_separators[0] + name;
}

// path as the system names it, which it must be able to.
std::string resolved(const std::string& path) {
  std::string named;
  std::error_code error = tool_host::resolved_path(path, &named);
  EXPECT_FALSE(error) << path << ": " << tool_host::error_text(error);
  return named;
}

// The system's words stand on their own, for the report to put after its message.
void expect_worded(std::error_code error) {
  std::string words = tool_host::error_text(error);
  EXPECT_FALSE(words.empty());
  EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
  EXPECT_NE(words.back(), ' ') << words;
}

TEST(ToolHost, WritesReadsAndReplacesFilesAndSaysWhyNot) {
  const std::string dir = scratch("files");
  const std::string a = below(dir, "a"), b = below(dir, "b"), missing = below(dir, "c");
  ASSERT_FALSE(tool_host::write_new_file(a, {"head and", " the rest"}, false));
  EXPECT_EQ(tool_host::kind_at(a), FileKind::regular);

  std::error_code existing = tool_host::write_new_file(a, {"again"}, false);
  EXPECT_TRUE(existing) << "a file that is there is not made again";
  EXPECT_FALSE(tool_host::is_missing_error(existing));
  expect_worded(existing);

  std::string text, head, whole_head;
  EXPECT_FALSE(tool_host::read_regular_file(a, &text));
  EXPECT_EQ(text, "head and the rest");
  EXPECT_FALSE(tool_host::read_file_head(a, 4, &head));
  EXPECT_EQ(head, "head");
  EXPECT_FALSE(tool_host::read_file_head(a, 4096, &whole_head));
  EXPECT_EQ(whole_head, "head and the rest");

  std::string none;
  std::error_code gone = tool_host::read_regular_file(missing, &none);
  EXPECT_TRUE(tool_host::is_missing_error(gone));
  expect_worded(gone);
  EXPECT_TRUE(tool_host::read_file_head(missing, 4, &none));
  std::error_code directory = tool_host::read_regular_file(dir, &none);
  EXPECT_TRUE(directory) << "a directory is no regular file";
  EXPECT_FALSE(tool_host::is_missing_error(directory));
  EXPECT_TRUE(none.empty());

  ASSERT_FALSE(tool_host::replace_file(a, b));
  EXPECT_EQ(tool_host::kind_at(a), FileKind::none);
  std::string moved;
  EXPECT_FALSE(tool_host::read_regular_file(b, &moved));
  EXPECT_EQ(moved, "head and the rest");
  EXPECT_TRUE(tool_host::is_missing_error(tool_host::replace_file(a, b)));

  // Two files swapped in one step on POSIX; Windows has no such move, and nothing moves.
  ASSERT_FALSE(tool_host::write_new_file(a, {"the other"}, false));
  std::error_code swapped = tool_host::exchange_files(a, b);
  EXPECT_EQ(!swapped, !tool_host::native_paths_are_windows) << tool_host::error_text(swapped);
  std::string at_a, at_b;
  EXPECT_FALSE(tool_host::read_regular_file(a, &at_a));
  EXPECT_FALSE(tool_host::read_regular_file(b, &at_b));
  EXPECT_EQ(at_a, swapped ? "the other" : "head and the rest");
  EXPECT_EQ(at_b, swapped ? "head and the rest" : "the other");
  EXPECT_TRUE(tool_host::exchange_files(a, missing)) << "there must be a file at both names";
  EXPECT_EQ(tool_host::kind_at(missing), FileKind::none);
  EXPECT_FALSE(tool_host::remove_file(a.c_str()));

  EXPECT_FALSE(tool_host::remove_file(b.c_str()));
  EXPECT_TRUE(tool_host::is_missing_error(tool_host::remove_file(b.c_str())));
}

TEST(ToolHost, MakesDirectoriesOnceAndTemporaryOnesOfItsOwn) {
  const std::string dir = scratch("dirs");
  const std::string sub = below(dir, "sub");
  bool made = false;
  EXPECT_FALSE(tool_host::make_directory(sub, &made));
  EXPECT_TRUE(made);
  EXPECT_FALSE(tool_host::make_directory(sub, &made)) << "one there already is no failure";
  EXPECT_FALSE(made);
  EXPECT_EQ(tool_host::kind_behind(sub), FileKind::directory);
  std::error_code no_parent = tool_host::make_directory(below(below(dir, "c"), "sub"), &made);
  EXPECT_TRUE(tool_host::is_missing_error(no_parent));
  EXPECT_FALSE(made);
  EXPECT_FALSE(tool_host::remove_directory(sub.c_str()));
  EXPECT_TRUE(tool_host::remove_directory(sub.c_str()));

  std::vector<std::string> names = {"left from before"};
  EXPECT_FALSE(tool_host::names_in_directory(dir, &names));
  EXPECT_EQ(names, std::vector<std::string>{}) << "no \".\" or \"..\"";
  ASSERT_FALSE(tool_host::make_directory(sub, &made));
  ASSERT_FALSE(tool_host::write_new_file(below(dir, "a"), {}, false));
  EXPECT_FALSE(tool_host::names_in_directory(dir, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "sub"}));
  std::error_code unread = tool_host::names_in_directory(below(dir, "c"), &names);
  EXPECT_TRUE(tool_host::is_missing_error(unread)) << tool_host::error_text(unread);
  EXPECT_FALSE(tool_host::remove_file(below(dir, "a").c_str()));

  // A lock taken, given back and taken again; on POSIX it is the directory's open file, which a
  // directory not there has none of.
  tool_host::Lock lock;
  ASSERT_FALSE(tool_host::lock_directory(sub, &lock));
  tool_host::unlock(lock);
  ASSERT_FALSE(tool_host::lock_directory(sub, &lock)) << "given back";
  tool_host::unlock(lock);
  EXPECT_FALSE(tool_host::remove_directory(sub.c_str()));
  std::error_code no_lock = tool_host::lock_directory(sub, &lock);
  EXPECT_EQ(!no_lock, tool_host::native_paths_are_windows) << tool_host::error_text(no_lock);
  if (!no_lock) tool_host::unlock(lock);
#ifdef _WIN32
  // On Windows the lock is a mutex named by the directory's identity: an object of another kind
  // that holds the name keeps it from being taken.
  tool_host::FileIdentity identity;
  ASSERT_FALSE(tool_host::identity_of(dir, &identity));
  std::wstring name = L"Local\\quarnel-make-wrapper-" + std::to_wstring(identity.volume) + L"-" +
                      std::to_wstring(identity.index);
  HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(squatter, nullptr);
  tool_host::Lock refused;
  std::error_code taken = tool_host::lock_directory(dir, &refused);
  EXPECT_TRUE(taken) << "a lock of another kind's name";
  expect_worded(taken);
  EXPECT_EQ(refused.handle, -1);
  CloseHandle(squatter);
  ASSERT_FALSE(tool_host::lock_directory(dir, &lock)) << "once the name is free";
  tool_host::unlock(lock);
#endif

  std::string first, second, parent;
  ASSERT_FALSE(tool_host::make_temporary_directory("tool-host-test", &first, &parent));
  ASSERT_FALSE(tool_host::make_temporary_directory("tool-host-test", &second, &parent));
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(parent, 0), 0u) << first << " lies in " << parent;
  EXPECT_EQ(tool_host::kind_behind(first), FileKind::directory);
  EXPECT_FALSE(tool_host::remove_directory(first.c_str()));
  EXPECT_FALSE(tool_host::remove_directory(second.c_str()));
}

// Sets the variable name to value, or unsets it when value is empty, as the system's own
// programs see it.
void set_variable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
#endif
}

// A shell's command on each host: Wine has cmd, Linux sh.
std::vector<std::string> shell(const std::string& command) {
  if (tool_host::native_paths_are_windows) return {"cmd", "/c", command};
  return {"sh", "-c", command};
}

// Bounds that none of the tests' commands comes near.
constexpr tool_host::OutputBounds bounds = {20000, 1 << 16};

// A command that passes the bounds of its output is ended, and its run says which it passed:
// one byte more than the bytes allowed, or the time.
TEST(ToolHost, EndsACommandThatPassesItsBounds) {
  std::string out;
  tool_host::ProgramRun at_bound = tool_host::output_of(shell("echo 1234"), {20000, 4}, &out);
  EXPECT_TRUE(at_bound.too_long) << "four bytes and a line end are more than four";
  EXPECT_EQ(at_bound.status, -1);
  out.clear();
  tool_host::ProgramRun within = tool_host::output_of(shell("echo 1234"), {20000, 8}, &out);
  EXPECT_FALSE(within.too_long);
  EXPECT_EQ(within.status, 0);
  out.clear();
  tool_host::ProgramRun slow = tool_host::output_of(
      shell(tool_host::native_paths_are_windows ? "ping -n 30 127.0.0.1" : "sleep 30"), {1000, 64},
      &out);
  EXPECT_TRUE(slow.too_slow);
  EXPECT_EQ(slow.status, -1);
}

// What a path names, however it is spelled: the same file through "..", the same directory in
// another case only where the system ignores case, and the spelling of a path that is not there
// as the system normalises it.
TEST(ToolHost, TellsFilesApartByWhatTheyAre) {
  const std::string dir = scratch("identity");
  const std::string sub = below(dir, "sub");
  bool made = false;
  ASSERT_FALSE(tool_host::make_directory(sub, &made));
  const std::string round_trip = below(below(sub, ".."), "sub");
  tool_host::FileIdentity one, other;
  ASSERT_FALSE(tool_host::identity_of(sub, &one));
  ASSERT_FALSE(tool_host::identity_of(round_trip, &other));
  EXPECT_EQ(one, other);
  ASSERT_FALSE(tool_host::identity_of(dir, &other));
  EXPECT_FALSE(one == other);
  EXPECT_TRUE(tool_host::is_missing_error(tool_host::identity_of(below(dir, "none"), &other)));

  EXPECT_TRUE(tool_host::same_file(sub, round_trip));
  EXPECT_FALSE(tool_host::same_file(sub, dir));
  EXPECT_TRUE(tool_host::same_file(below(sub, "none"), below(round_trip, "none")))
      << "where nothing is there yet, by the spelling the system makes of it";
  EXPECT_FALSE(tool_host::same_file(below(sub, "none"), below(sub, "other")));
  EXPECT_EQ(resolved(round_trip), resolved(sub));
  EXPECT_EQ(resolved(below(round_trip, "none")),
            resolved(sub) + tool_host::path_separators[0] + "none");

  const std::string upper = below(dir, "SUB");
  if (tool_host::native_paths_are_windows) {
    EXPECT_TRUE(tool_host::same_file(upper, sub)) << "Windows ignores case";
    EXPECT_EQ(resolved(upper), resolved(sub)) << "the disk's spelling";
    EXPECT_EQ(tool_host::spelled_as_windows_finds(upper), upper) << "its own calls find it";
  } else {
    EXPECT_FALSE(tool_host::same_file(upper, sub)) << "POSIX tells case apart";
    EXPECT_EQ(tool_host::spelled_as_windows_finds(below(upper, "x")), below(sub, "x"))
        << "a Windows form's components, found as Windows finds them";
    EXPECT_EQ(tool_host::spelled_as_windows_finds(below(dir, "NONE")), below(dir, "NONE"));
  }
  tool_host::remove_directory(sub.c_str());
}

// A POSIX path as the host finds it spelled: in another case than the disk's it is not there,
// though Wine's file calls find it so. Its directory lies beneath the current one, whose POSIX
// form under Wine is its path on the test prefix's Z:, the root.
TEST(ToolHost, TellsWhetherAPosixPathIsThereAsSpelled) {
  const std::string here = resolved(".");
  std::string posix = here;
  if (tool_host::native_paths_are_windows) {
    ASSERT_TRUE(here.starts_with("Z:\\")) << here;
    posix = here.substr(2);
    std::replace(posix.begin(), posix.end(), '\\', '/');
  }
  const std::string dir = below(here, "tool_host_spelled");
  const std::string lower = below(dir, "lower");
  tool_host::remove_directory(lower.c_str());
  tool_host::remove_directory(dir.c_str());
  bool made = false;
  ASSERT_FALSE(tool_host::make_directory(dir, &made));
  ASSERT_FALSE(tool_host::make_directory(lower, &made));
  posix += "/tool_host_spelled";
  EXPECT_FALSE(tool_host::posix_missing_as_spelled(posix + "/lower"));
  EXPECT_FALSE(tool_host::posix_missing_as_spelled(posix + "/lower/"));
  EXPECT_TRUE(tool_host::posix_missing_as_spelled(posix + "/LOWER")) << "another case";
  EXPECT_TRUE(tool_host::posix_missing_as_spelled(posix + "/LOWER/x"));
  EXPECT_TRUE(tool_host::posix_missing_as_spelled(posix + "/none"));
  tool_host::remove_directory(lower.c_str());
  tool_host::remove_directory(dir.c_str());
}

// The file the test runs from; and on POSIX, a relative path that nothing places, once the
// current directory is gone (Windows removes no process's current directory).
TEST(ToolHost, NamesItsOwnFileAndSaysWhenAPathCannotBePlaced) {
  std::string self;
  ASSERT_FALSE(tool_host::own_file(&self));
  EXPECT_NE(self.find("tool_host_test"), std::string::npos) << self;
  EXPECT_EQ(tool_host::kind_at(self), FileKind::regular) << self << " is no link";
#ifndef _WIN32
  const std::string dir = scratch("gone");
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_FALSE(tool_host::remove_directory(dir.c_str()));
  std::string named = "as it was";
  std::error_code error = tool_host::resolved_path("x", &named);
  EXPECT_EQ(resolved("/"), "/") << "an absolute path needs no current directory";
  ASSERT_EQ(chdir(here), 0);
  EXPECT_TRUE(tool_host::is_missing_error(error)) << tool_host::error_text(error);
  EXPECT_EQ(named, "as it was");
#endif
}

TEST(ToolHost, RunsProgramsAndSaysWhenOneCannotStart) {
  std::string out;
  tool_host::ProgramRun echo = tool_host::output_of(shell("echo one"), bounds, &out);
  EXPECT_EQ(echo.status, 0);
  EXPECT_FALSE(echo.error);
  EXPECT_EQ(out.substr(0, 3), "one");

  tool_host::ProgramRun exits = tool_host::run_program(shell("exit 3"), {});
  EXPECT_EQ(exits.status, 3);
  EXPECT_FALSE(exits.error);

  const char* const dropped[] = {"QN_TOOL_HOST_TEST"};
  set_variable("QN_TOOL_HOST_TEST", "kept");
  std::string seen;
  tool_host::output_of(shell(tool_host::native_paths_are_windows ? "echo %QN_TOOL_HOST_TEST%"
                                                                 : "echo \"$QN_TOOL_HOST_TEST\""),
                       bounds, &seen);
  EXPECT_EQ(seen.substr(0, 4), "kept") << "output_of keeps the environment";
  EXPECT_EQ(tool_host::run_program(shell(tool_host::native_paths_are_windows
                                             ? "if defined QN_TOOL_HOST_TEST exit 4"
                                             : "test -z \"$QN_TOOL_HOST_TEST\" || exit 4"),
                                   dropped)
                .status,
            0)
      << "run_program drops what it is told to";
  set_variable("QN_TOOL_HOST_TEST", "");

  for (bool with_output : {false, true}) {
    std::string none;
    tool_host::ProgramRun missing =
        with_output ? tool_host::output_of({"no-such-program-of-the-test"}, bounds, &none)
                    : tool_host::run_program({"no-such-program-of-the-test"}, {});
    EXPECT_EQ(missing.status, -1);
    EXPECT_TRUE(missing.error) << "a program that is not there does not start";
    EXPECT_FALSE(missing.no_pipe);
    expect_worded(missing.error);
  }
}

#ifndef _WIN32
// The prefix in WINEPREFIX, else ~/.wine, its drive links as the file system holds them: every
// link, by name, and nothing that is not a link.
TEST(ToolHost, ReadsTheDrivesOfTheWinePrefixTheVariablesName) {
  const std::string prefix = scratch("prefix");
  const std::string dosdevices = prefix + "/dosdevices";
  const std::string home = scratch("home");
  bool made = false;
  ASSERT_FALSE(tool_host::make_directory(dosdevices, &made));
  ASSERT_FALSE(tool_host::make_directory(home + "/.wine", &made));
  for (const auto& [name, target] : {std::pair{"z:", "/"}, {"c:", "../drive_c"}}) {
    std::string link = dosdevices + "/" + name;
    tool_host::remove_file(link.c_str());
    ASSERT_EQ(symlink(target, link.c_str()), 0) << link;
  }
  tool_host::make_directory(dosdevices + "/not a link", &made);

  const char* saved_home = getenv("HOME");
  const std::string old_home = saved_home != nullptr ? saved_home : "";
  struct Case {
    const char* what;
    std::string wineprefix, home;
    std::string dosdevices;
    std::vector<std::pair<std::string, std::string>> drives;
  };
  const Case cases[] = {
      {"WINEPREFIX", prefix, home, dosdevices, {{"c:", "../drive_c"}, {"z:", "/"}}},
      {"~/.wine",
       "",
       prefix.substr(0, prefix.rfind('/')) + "/tool_host_home",
       home + "/.wine/dosdevices",
       {}},
      {"neither", "", "", "", {}},
      {"a prefix that is not there", prefix + "/none", "", prefix + "/none/dosdevices", {}},
  };
  for (const Case& c : cases) {
    set_variable("WINEPREFIX", c.wineprefix);
    set_variable("HOME", c.home);
    std::string found = "stale";
    std::vector<std::pair<std::string, std::string>> drives = {{"y:", "stale"}};
    tool_host::wine_drives(&found, &drives);
    EXPECT_EQ(found, c.dosdevices) << c.what;
    EXPECT_EQ(drives, c.drives) << c.what;
  }
  set_variable("WINEPREFIX", "");
  if (saved_home != nullptr) set_variable("HOME", old_home);
}
#else
// Under Wine, the prefix the program runs in, as Wine's mount manager gives its drives: the
// prefix's Z: is the root.
TEST(ToolHost, AsksWineForTheDrivesOfThePrefixItRunsIn) {
  std::string dosdevices;
  std::vector<std::pair<std::string, std::string>> drives;
  tool_host::wine_drives(&dosdevices, &drives);
  ASSERT_FALSE(drives.empty()) << "no drives from Wine";
  EXPECT_TRUE(dosdevices.ends_with("/dosdevices")) << dosdevices;
  EXPECT_EQ(dosdevices.find_first_of("\\"), std::string::npos) << "a POSIX path: " << dosdevices;
  bool root = false;
  for (const auto& [name, target] : drives) root = root || (name == "z:" && target == "/");
  EXPECT_TRUE(root) << "no z: for /";
}
#endif

}  // namespace
