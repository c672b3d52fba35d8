// Windows only: msvcrt's _stat derives the permission mode from the file, not from anything
// stored with it: the execute bits follow the extension (.exe, .com, .bat, .cmd, any letter
// case), directories always carry them, and _chmod can change nothing but the write bit.
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "paths/find_executable.h"
#include "paths/find_executable_test.h"
#include "tests/support/test_process.h"

namespace {

namespace fs = std::filesystem;

class FindExecutableWindows : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_); }
  void TearDown() override {
    for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(root_);
  }

  std::string plain_file(const char* name) {
    std::string path = (root_ / name).string();
    write_test_file(path, false);
    return path;
  }

  fs::path root_ = fs::current_path() / test_scratch_name("files");
};

TEST_F(FindExecutableWindows, ExtensionDecidesTheExecuteBit) {
  const struct {
    const char* name;
    int passes;
  } cases[] = {{"tool.exe", 1}, {"tool.EXE", 1}, {"tool.com", 1}, {"tool.bat", 1},
               {"tool.cmd", 1}, {"tool", 0},     {"tool.txt", 0}, {"tool.exe.txt", 0}};
  for (const auto& c : cases) {
    std::string path = plain_file(c.name);
    EXPECT_EQ(check_executable(path.c_str()), c.passes) << c.name;
  }
}

TEST_F(FindExecutableWindows, FileWithoutExtensionCannotBeMadeExecutable) {
  std::string path = plain_file("demo_roster");
  EXPECT_EQ(make_executable(path.c_str()), 0);
  EXPECT_EQ(check_executable(path.c_str()), 0);
  ScopedVariable search_path("PATH", root_.string().c_str());
  ScopedCurrentDirectory cwd(root_);
  EXPECT_EQ(find_executable("demo_roster"), nullptr);
}

TEST_F(FindExecutableWindows, MakeExecutableKeepsAReadOnlyFileReadOnly) {
  std::string path = plain_file("locked.exe");
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(make_executable(path.c_str()), 0);
  fs::perms mode = fs::status(path).permissions();
  EXPECT_EQ(mode & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(check_executable(path.c_str()), 1);
}

}  // namespace

// Under the UTF-8 code page (paths_utf8_test, with the wrapper's manifest) a directory takes more
// bytes than characters: a hundred characters of three bytes each are over 260 bytes. Under a
// single-byte code page every byte is a character, and Wine gives back no current directory of
// more than 259 characters.
std::vector<DeepDirectory> directories_given_back() {
  if (GetACP() != CP_UTF8) return {};
  return {{"three-bytes-a-letter", 330, "日"}, {"two-bytes-a-letter", 300, "Ж"}};
}

// Wine lets a process enter a directory of more than 259 characters, and then says its name is
// too long. (Windows with long paths enabled gives back every directory a process can enter.)
DeepDirectory directory_not_given_back() { return {"260-letters", 260, "d"}; }

std::string directory_not_given_back_error() { return strerror(ENAMETOOLONG); }
