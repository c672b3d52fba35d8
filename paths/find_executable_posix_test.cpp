// Host only: here the permission mode is the file's own, so the owner-execute bit alone decides.
#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "paths/find_executable.h"
#include "paths/find_executable_test.h"
#include "tests/support/test_process.h"

namespace {

namespace fs = std::filesystem;

class FindExecutablePosix : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_); }
  void TearDown() override { fs::remove_all(root_); }

  // chmod sets the exact bits, whatever the umask left when the file was created. The check is an
  // EXPECT because an ASSERT cannot stand in a function that returns a value.
  std::string file_with_mode(const char* name, mode_t mode) {
    std::string path = (root_ / name).string();
    write_test_file(path, false);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }

  fs::path root_ = fs::current_path() / test_scratch_name("files");
};

TEST_F(FindExecutablePosix, OnlyTheOwnerExecuteBitPasses) {
  // 0655 and 0011 grant execution to group and others only, so they must fail; 0100 passes
  // although the owner cannot even read the file.
  const struct {
    mode_t mode;
    int passes;
  } cases[] = {{0644, 0}, {0655, 0}, {0011, 0}, {0744, 1}, {0100, 1}, {0000, 0}};
  for (const auto& c : cases) {
    std::string path = file_with_mode("tool", c.mode);
    EXPECT_EQ(check_executable(path.c_str()), c.passes) << std::oct << c.mode;
  }
}

TEST_F(FindExecutablePosix, MakeExecutableAddsOnlyTheOwnerExecuteBit) {
  // 0444 | 0100 gives 0544, so a withheld write bit stays withheld; 0750 has the bit already and
  // must come back unchanged.
  const struct {
    mode_t before;
    mode_t after;
  } cases[] = {{0644, 0744}, {0444, 0544}, {0600, 0700}, {0750, 0750}, {0000, 0100}};
  for (const auto& c : cases) {
    std::string path = file_with_mode("tool", c.before);
    EXPECT_EQ(make_executable(path.c_str()), 0);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask drops the file-type bits of st_mode and keeps the set-id and sticky bits in the
    // comparison.
    EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << c.before;
    EXPECT_EQ(check_executable(path.c_str()), 1);
  }
}

TEST_F(FindExecutablePosix, FileWithoutTheBitIsPassedOver) {
  fs::create_directories(root_ / "plain");
  fs::create_directories(root_ / "granted");
  std::string plain = (root_ / "plain").string();
  std::string granted = (root_ / "granted").string();
  // The file without the bit sits in the earlier entry, so the second is reached only if the
  // search goes on after a failed candidate.
  file_with_mode("plain/demo_roster.exe", 0644);
  file_with_mode("granted/demo_roster.exe", 0700);
  ScopedVariable path("PATH", (plain + ";" + granted).c_str());
  char* found = find_executable("demo_roster.exe");
  EXPECT_STREQ(found, (granted + "/demo_roster.exe").c_str());
  free(found);
}

}  // namespace

// Linux's getcwd gives a directory of up to PATH_MAX bytes with the terminator, in whatever
// characters; a longer one does not fit the most that the wrapper reads it into.
std::vector<DeepDirectory> directories_given_back() {
  // 260 bytes need 261 with the terminator, one more than the first reading holds.
  return {{"over-the-first-reading", 260, "d"},
          {"three-bytes-a-letter", 1000, "日"},
          {"the-most", PATH_MAX - 1, "d"}};
}

DeepDirectory directory_not_given_back() { return {"over-the-most", PATH_MAX, "d"}; }

// getcwd sets ERANGE when the buffer is too small, and the fatal message ends in that error's
// text.
std::string directory_not_given_back_error() { return strerror(ERANGE); }
