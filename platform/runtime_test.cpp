// The seam's answers that every system gives alike: the size of plain ASCII, file identity, and
// the file the test program runs from.
#include "platform/runtime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Plain ASCII is one unit a byte everywhere.
TEST(TextSize, IsOneUnitForEveryByteOfAscii) {
  for (const char* text : {"", "a", "a b\"c\\", "\x01\x1f\x7f"}) {
    EXPECT_EQ(platform::measure_text(text), strlen(text)) << testing::PrintToString(text);
  }
}

std::optional<platform::FileIdentity> identity_of(const std::string& path) {
  platform::FileIdentity identity;
  if (!platform::read_file_identity(path.c_str(), &identity)) return std::nullopt;
  return identity;
}

bool same(const std::optional<platform::FileIdentity>& a,
          const std::optional<platform::FileIdentity>& b) {
  return a && b && a->volume == b->volume && a->index == b->index;
}

class FileIdentity : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_ / "dir");
    std::ofstream(root_ / "file") << "one";
    std::ofstream(root_ / "other") << "one";
    fs::create_hard_link(root_ / "file", root_ / "link");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string path(const char* name) { return (root_ / name).string(); }

  // Named after the program: the same tests run in two programs at once under Wine.
  fs::path root_ =
      fs::current_path() / (fs::path(testing::internal::GetArgvs()[0]).stem().string() + ".files");
};

TEST_F(FileIdentity, NamesOneFileHoweverSpeltAndTellsFilesApart) {
  const auto file = identity_of(path("file"));
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(same(identity_of((root_ / "." / "file").string()), file));
  EXPECT_TRUE(same(identity_of((root_ / "dir" / ".." / "file").string()), file));
  EXPECT_TRUE(same(identity_of(path("link")), file)) << "a hard link is the same file";
  EXPECT_FALSE(same(identity_of(path("other")), file)) << "a file with the same content is not";
  EXPECT_FALSE(same(identity_of(path("dir")), file));
  EXPECT_TRUE(identity_of(path("dir")).has_value()) << "a directory has an identity too";
  EXPECT_FALSE(identity_of(path("missing")).has_value());
  // A directory as the text before a file name gives it, its separator kept, the root's too.
  const char separator = fs::path::preferred_separator;
  EXPECT_TRUE(same(identity_of(path("dir") + separator), identity_of(path("dir"))));
  EXPECT_TRUE(identity_of(fs::current_path().root_path().string()).has_value());
}

std::string full_path_of(const std::string& path) {
  char* full = platform::make_full_path(path.c_str());
  std::string copy = full != nullptr ? full : "(null)";
  free(full);
  return copy;
}

// The spellings that every system reads as one path, from the text alone: no file needs to be
// there.
TEST(FullPath, IsOneTextForTheSpellingsOfOnePath) {
  const std::string s(1, fs::path::preferred_separator);
  const std::string here = fs::current_path().string();
  const std::string expected = here + s + "a" + s + "b.exe";
  const std::string spellings[] = {
      expected,
      here + s + "a" + s + "." + s + "b.exe",
      here + s + s + "a" + s + s + s + "b.exe",
      "a" + s + "b.exe",
      "." + s + "a" + s + "b.exe",
  };
  for (const std::string& spelling : spellings) {
    EXPECT_EQ(full_path_of(spelling), expected) << spelling;
  }
  EXPECT_NE(full_path_of("a" + s + "c.exe"), expected);
}

TEST(RunningFile, IsTheFileTheTestProgramWasStartedFrom) {
  char* running = platform::query_running_file();
  ASSERT_NE(running, nullptr);
  const std::string started_as = testing::internal::GetArgvs()[0];
  EXPECT_TRUE(same(identity_of(running), identity_of(started_as)))
      << running << " against " << started_as;
  free(running);
}

// What a status means is the system's own: a status that neither system names stays bare in the
// trace, Ctrl-C's among them.
TEST(ExitStatusMeaning, NoneForStatusesNeitherSystemNames) {
  for (uint32_t status : {0u, 3u, 0x7FFFFFFFu, 0xC000013Au, 0xFFFFFFFFu}) {
    EXPECT_EQ(platform::describe_exit_status(status), nullptr) << status;
  }
}

}  // namespace
