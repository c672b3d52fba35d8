/*
 * Checks the translation of paths between their POSIX and Windows forms, in both directions, for
 * mappings made for Wine, MSYS2, Cygwin and a user's own pairs. Tables of cases go through two
 * helpers, one for each direction, which compare either the path that comes out or the wording of
 * the refusal. One Wine mapping, built at namespace scope from a fixed list of drive links, is
 * shared by several tests, while the others build their own. The last test sends paths to their
 * Windows form and back and expects the same text.
 */
#include "make_wrapper/path_forms/path_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One path in one form, and its other form under a mapping; empty when no form is expected,
// and then the problem instead.
struct Case {
  // Printed when an expectation fails, to tell which row of a table it was.
  const char* what;
  std::string from;
  std::string to;
  // The helpers take an empty problem to mean that the path must map, so a row that expects a
  // refusal has to give its text here.
  std::string problem = "";
};

void expect_windows_forms(const PathMapping& mapping, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string windows, problem;
    bool mapped = windows_form_of(mapping, c.from, &windows, &problem);
    EXPECT_EQ(mapped, c.problem.empty()) << c.what;
    // One comparison serves both outcomes. When a row that expects a refusal maps after all, this
    // sets the path it got against the row's empty form, so the failure shows that path as well as
    // the wrong result.
    EXPECT_EQ(mapped ? windows : problem, mapped ? c.to : c.problem) << c.what;
  }
}

// The counterpart of expect_windows_forms: here from is a Windows path and to its POSIX form,
// under the same rule for problem.
void expect_posix_forms(const PathMapping& mapping, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string posix, problem;
    bool mapped = posix_form_of(mapping, c.from, &posix, &problem);
    EXPECT_EQ(mapped, c.problem.empty()) << c.what;
    EXPECT_EQ(mapped ? posix : problem, mapped ? c.to : c.problem) << c.what;
  }
}

// A prefix with the drives that wineboot makes, and one more for a build tree.
const std::vector<DriveLink> prefix_links = {{"c:", "../drive_c"}, {"d:", "/srv/builds"},
                                             {"z:", "/"},          {"E:", "/srv/upper"},
                                             {"c::", "/dev/sda1"}, {"com1", "/dev/ttyS0"}};
// Defined after prefix_links because it is built from it, and globals of one file are initialised
// in the order they stand. The link "../drive_c" counts from the dosdevices directory given here,
// so drive C is /home/me/.wine/drive_c.
const PathMapping wine = wine_mapping("/home/me/.wine/dosdevices", prefix_links);

// Z: stands for "/", so every absolute path lies on it and the longest match has to decide:
// /home/me/.wine/drive_c/x/y is under both "/" and drive C's directory, and becomes C:\x\y.
// /srv/buildsX only shares its first letters with /srv/builds, so it stays on Z:.
TEST(WineMapping, TakesTheLongestDrivePrefixOfThePath) {
  expect_windows_forms(
      wine, {
                {"the root is Z:", "/", "Z:\\"},
                {"any path lies on Z:", "/usr/local/lib", "Z:\\usr\\local\\lib"},
                {"a drive's own directory, relative to dosdevices", "/home/me/.wine/drive_c/x/y",
                 "C:\\x\\y"},
                {"a drive's directory itself is its root", "/srv/builds", "D:\\"},
                {"a trailing separator is kept", "/srv/builds/b/.libs/", "D:\\b\\.libs\\"},
                {"whole components only", "/srv/buildsX/b", "Z:\\srv\\buildsX\\b"},
                {"a link named in upper case is no drive", "/srv/upper/x", "Z:\\srv\\upper\\x"},
                {"UTF-8 names pass as they are", "/srv/builds/Юникод 日本", "D:\\Юникод 日本"},
                {"a relative path", "srv/builds", "", "not an absolute POSIX path: 'srv/builds'"},
            });
}

// Two refusals are told apart. C:b has no separator after the colon and is not absolute at all,
// while Q:\b is well formed but on a drive without a link. E:\x is refused too, although
// /srv/upper/x, the directory its link names, still has a Windows form through Z:.
TEST(WineMapping, GivesTheDriveDirectoryForEachDriveInEitherCaseAndSeparator) {
  expect_posix_forms(
      wine, {
                {"drive C", "C:\\x\\y", "/home/me/.wine/drive_c/x/y"},
                {"a lower case drive letter", "d:\\b\\.libs", "/srv/builds/b/.libs"},
                {"forward slashes", "D:/b/.libs/", "/srv/builds/b/.libs/"},
                {"a drive root", "Z:\\", "/"},
                {"a drive that the prefix lacks", "Q:\\b", "",
                 "no path mapping gives a POSIX form to 'Q:\\b'"},
                {"a drive linked only in upper case", "E:\\x", "",
                 "no path mapping gives a POSIX form to 'E:\\x'"},
                {"a share, which no drive reaches", "\\\\server\\share\\b", "",
                 "no path mapping gives a POSIX form to '\\\\server\\share\\b'"},
                {"a drive-relative path", "C:b", "", "not an absolute Windows path: 'C:b'"},
            });
}

// With an empty list of links Z: still stands for the root, so each absolute POSIX path in the
// table has a form, but no other drive comes with it.
TEST(WineMapping, IsZForTheRootWithoutDriveLinks) {
  PathMapping bare = wine_mapping("/nowhere/dosdevices", {});
  expect_windows_forms(bare, {{"any path", "/b/.libs", "Z:\\b\\.libs"}});
  expect_posix_forms(
      bare, {{"drive Z", "Z:\\b", "/b"},
             {"another drive", "C:\\b", "", "no path mapping gives a POSIX form to 'C:\\b'"}});
}

TEST(Msys2Mapping, PutsDriveLettersAtTheRootAndTheRestUnderTheInstallation) {
  PathMapping msys2 = msys2_mapping("C:\\msys64\\");
  expect_windows_forms(msys2, {
                                  {"a drive", "/c/src/b/.libs", "C:\\src\\b\\.libs"},
                                  {"an upper case drive", "/D/b", "D:\\b"},
                                  {"a drive's root", "/d", "D:\\"},
                                  {"a name that is no drive", "/cd/b", "C:\\msys64\\cd\\b"},
                                  {"the installation", "/usr/bin", "C:\\msys64\\usr\\bin"},
                                  {"the root", "/", "C:\\msys64\\"},
                                  {"a share", "//server/share/b", "\\\\server\\share\\b"},
                              });
  expect_posix_forms(msys2, {
                                {"a drive", "C:\\src\\b\\.libs", "/c/src/b/.libs"},
                                {"a lower case drive", "d:/b/", "/d/b/"},
                                {"inside the installation", "C:\\msys64\\usr\\bin", "/usr/bin"},
                                {"the installation in another case", "c:\\MSYS64\\tmp", "/tmp"},
                                {"a share", "\\\\server\\share\\b", "//server/share/b"},
                            });
}

// A drive needs a letter after /cygdrive, so /cygdrive alone is an ordinary directory of the
// installation.
TEST(CygwinMapping, PutsDriveLettersUnderCygdriveAndTheRestUnderTheInstallation) {
  PathMapping cygwin = cygwin_mapping("C:\\cygwin64");
  expect_windows_forms(cygwin, {
                                   {"a drive", "/cygdrive/d/b/.libs", "D:\\b\\.libs"},
                                   {"the drive list itself", "/cygdrive", "C:\\cygwin64\\cygdrive"},
                                   {"the installation", "/home/me/b", "C:\\cygwin64\\home\\me\\b"},
                                   {"a share", "//server/share", "\\\\server\\share"},
                               });
  // C:\cygwin64x begins with the installation's text but not with its whole last component, so it
  // is reached through its drive.
  expect_posix_forms(cygwin,
                     {
                         {"a drive", "D:\\b\\.libs", "/cygdrive/d/b/.libs"},
                         {"inside the installation", "C:\\cygwin64\\bin", "/bin"},
                         {"beside the installation", "C:\\cygwin64x", "/cygdrive/c/cygwin64x"},
                     });
}

// The drive acts as a pair for "/", which any longer pair overrides. /srv/share/b lies under both
// /srv and /srv/share, and the longer one wins although it is given second.
TEST(UserMapping, TakesTheLongestOfTheUsersPairsAndDriveAsTheRoot) {
  PathMapping mapping;
  // In "/a=b=E:/x=y" the first '=' is followed by "b=E:/x=y", which is no Windows path, so the
  // split falls at the second: /a=b and E:/x=y. The last '=' stays in the Windows side.
  Problem problem =
      user_mapping({"/srv=D:\\", "/srv/share/=\\\\server\\share\\", "/a=b=E:/x=y"}, "Y:", &mapping);
  // Stops the test here, since the cases below mean nothing without a complete mapping.
  ASSERT_FALSE(problem) << problem.message;
  expect_windows_forms(
      mapping, {
                   {"--drive's root", "/usr/lib", "Y:\\usr\\lib"},
                   {"a pair", "/srv/b", "D:\\b"},
                   {"the longer pair, given later", "/srv/share/b", "\\\\server\\share\\b"},
                   {"a pair split at its first '=' before a Windows path", "/a=b/c", "E:\\x=y\\c"},
               });
  // Server names and drive letters match in either case, and the result takes the spelling of the
  // pair's POSIX side.
  expect_posix_forms(mapping, {
                                  {"a share", "\\\\SERVER\\share\\b", "/srv/share/b"},
                                  {"the drive", "y:\\usr", "/usr"},
                              });
}

// An empty drive adds no pair for the root, so /usr/lib is refused where the test above finds it
// on Y:. D:\c shares only its drive with D:\b, which is not enough.
TEST(UserMapping, ReachesOnlyWhatItsPairsReach) {
  PathMapping mapping;
  Problem problem = user_mapping({"/srv/b=D:\\b"}, "", &mapping);
  ASSERT_FALSE(problem) << problem.message;
  expect_windows_forms(mapping, {{"outside every pair", "/usr/lib", "",
                                  "no path mapping gives a Windows form to '/usr/lib'"}});
  expect_posix_forms(mapping, {{"outside every pair", "D:\\c", "",
                                "no path mapping gives a POSIX form to 'D:\\c'"}});
}

TEST(UserMapping, RefusesValuesThatAreNoPairOrDrive) {
  struct Refusal {
    std::vector<std::string> path_maps;
    std::string drive;
    std::string problem;
  };
  // The first three rows break a pair in turn: no '=', a relative POSIX side, and a Windows side
  // without a separator after its colon. The rest show that a drive is exactly one letter and a
  // colon. Each row leaves the other option empty, so that only one value can be at fault.
  const Refusal refusals[] = {
      {{"/srv"},
       "",
       "--path-map must be an absolute POSIX path, '=' and an absolute Windows "
       "path: '/srv'"},
      {{"srv=D:\\"},
       "",
       "--path-map must be an absolute POSIX path, '=' and an absolute Windows "
       "path: 'srv=D:\\'"},
      {{"/srv=D:"},
       "",
       "--path-map must be an absolute POSIX path, '=' and an absolute Windows "
       "path: '/srv=D:'"},
      {{}, "D", "--drive must be a drive letter and ':': 'D'"},
      {{}, "DD:", "--drive must be a drive letter and ':': 'DD:'"},
      {{}, "D:\\x", "--drive must be a drive letter and ':': 'D:\\x'"},
  };
  for (const Refusal& r : refusals) {
    PathMapping mapping;
    Problem problem = user_mapping(r.path_maps, r.drive, &mapping);
    EXPECT_EQ(problem.status, usage_status);
    EXPECT_EQ(problem.message, r.problem);
  }
}

// Each mapping gives every directory it reaches back as it was given, so that a wrapper's
// Windows list and its script's POSIX list name the same directories.
TEST(PathMapping, GivesEachFormBackFromTheOther) {
  struct RoundTrip {
    const char* what;
    PathMapping mapping;
    std::vector<std::string> posix_paths;
  };
  // The paths must be spelled as the mapping itself spells them: /D/b would come back as /d/b,
  // since drive letters return in lower case.
  const RoundTrip trips[] = {
      {"Wine", wine, {"/", "/usr/lib", "/home/me/.wine/drive_c/x", "/srv/builds/b/.libs/"}},
      {"MSYS2", msys2_mapping("C:\\msys64"), {"/c/x", "/usr/bin", "//server/share/x"}},
      {"Cygwin", cygwin_mapping("C:\\cygwin64"), {"/cygdrive/c/x", "/usr/bin", "/home"}},
  };
  for (const RoundTrip& trip : trips) {
    for (const std::string& path : trip.posix_paths) {
      std::string windows, back, problem;
      // The way back starts from this result, so a failure here ends the test rather than passing
      // an unset path on.
      ASSERT_TRUE(windows_form_of(trip.mapping, path, &windows, &problem)) << problem;
      ASSERT_TRUE(posix_form_of(trip.mapping, windows, &back, &problem)) << problem;
      EXPECT_EQ(back, path) << trip.what << " through " << windows;
    }
  }
}

}  // namespace
