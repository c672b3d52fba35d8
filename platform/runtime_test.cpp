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
}

TEST(RunningFile, IsTheFileTheTestProgramWasStartedFrom) {
  char* running = platform::query_running_file();
  ASSERT_NE(running, nullptr);
  const std::string started_as = testing::internal::GetArgvs()[0];
  EXPECT_TRUE(same(identity_of(running), identity_of(started_as)))
      << running << " against " << started_as;
  free(running);
}

}  // namespace
