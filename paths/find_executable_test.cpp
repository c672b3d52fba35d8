#include "paths/find_executable.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "paths/find_executable_test.h"
#include "tests/support/test_process.h"

namespace {

namespace fs = std::filesystem;

using Placeholders = std::map<std::string, std::string>;

// text with every "{key}" replaced by its value.
std::string filled(std::string text, const Placeholders& values) {
  // Keys are applied in the map's sorted order, so a value put in for an earlier key is itself
  // scanned for the later ones.
  for (const auto& [key, value] : values) {
    std::string mark = "{" + key + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      // Going on behind the inserted value keeps a value that contains its own mark from being
      // replaced without end.
      at += value.size();
    }
  }
  return text;
}

// The trace of find_executable(name) with the candidates it tests, then the result line that
// search_and_show writes.
std::vector<std::string> search_trace(const char* name, const std::vector<std::string>& candidates,
                                      const std::string& result, const Placeholders& values) {
  // The entry line comes first even for a null or empty name, which the trace shows as "(null)" or
  // "(empty)".
  std::vector<std::string> trace{std::string("(find_executable): ") + text_or_empty(name)};
  for (const std::string& candidate : candidates) {
    trace.push_back("(check_executable): " + filled(candidate, values));
  }
  // The result goes through filled as well, so a table can write it with the same marks as its
  // candidates.
  trace.push_back("= " + filled(result, values));
  return trace;
}

void search_and_show(const char* name) {
  char* found = find_executable(name);
  // Written to standard error, where the trace goes, so that one comparison covers the attempts,
  // their order and the result. A null result shows as "= (null)".
  fprintf(stderr, "= %s\n", text_or_null(found));
  if (found != nullptr) {
    // The result is released below, so handing back the caller's own name would free memory that
    // the search did not allocate. This compares addresses, not text.
    EXPECT_NE(found, name) << "the result must be a string of its own";
  }
  free(found);
}

// Attempts in order for each form of name; nothing exists, so every candidate is tried. "{cwd}"
// stands for the current directory.
struct OrderCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* label;
  const char* path;  // null: PATH unset
  const char* name;
  std::vector<std::string> candidates;
};

// The current directory is the last attempt whatever PATH held, so an empty entry makes it appear
// twice. "C:\progs;;E:\lib" gives an entry of 8 bytes, one of 0 bytes that stands for the current
// directory, then "E:\lib", then the final attempt. ";" gives one empty entry and the final
// attempt. "/w/demo_roster.exe" is tried as it stands, skips PATH because of its "/", and is then
// joined to the current directory with a second slash.
const OrderCase order_cases[] = {
    {"EmptyEntryInTheMiddleIsTheCurrentDirectory",
     "C:\\progs;;E:\\lib",
     "demo_roster.exe",
     {"C:\\progs/demo_roster.exe", "{cwd}/demo_roster.exe", "E:\\lib/demo_roster.exe",
      "{cwd}/demo_roster.exe"}},
    {"LeadingSemicolon",
     ";C:\\progs",
     "demo_roster.exe",
     {"{cwd}/demo_roster.exe", "C:\\progs/demo_roster.exe", "{cwd}/demo_roster.exe"}},
    {"TrailingSemicolonAddsNoAttempt",
     "C:\\progs;",
     "demo_roster.exe",
     {"C:\\progs/demo_roster.exe", "{cwd}/demo_roster.exe"}},
    {"SingleSemicolon", ";", "demo_roster.exe", {"{cwd}/demo_roster.exe", "{cwd}/demo_roster.exe"}},
    {"UnsetPath", nullptr, "demo_roster.exe", {"{cwd}/demo_roster.exe"}},
    {"EmptyPath", "", "demo_roster.exe", {"{cwd}/demo_roster.exe"}},
    {"OneSlashAfterAnEntryEndingInASeparator",
     "C:\\progs\\;/usr/",
     "demo_roster.exe",
     {"C:\\progs\\/demo_roster.exe", "/usr//demo_roster.exe", "{cwd}/demo_roster.exe"}},
    {"EntriesKeptByteForByte",
     " C:\\my progs ;\"C:\\q\"",
     "demo_roster.exe",
     {" C:\\my progs /demo_roster.exe", "\"C:\\q\"/demo_roster.exe", "{cwd}/demo_roster.exe"}},
    {"NameWithSlashSkipsPath", "C:\\progs", "sub/demo_roster.exe", {"{cwd}/sub/demo_roster.exe"}},
    {"NameWithBackslashOnlyIsSearched",
     "C:\\progs;E:\\lib",
     "sub\\demo_roster.exe",
     {"C:\\progs/sub\\demo_roster.exe", "E:\\lib/sub\\demo_roster.exe",
      "{cwd}/sub\\demo_roster.exe"}},
    {"RootedNameThenCurrentDirectory",
     "C:\\progs",
     "/w/demo_roster.exe",
     {"/w/demo_roster.exe", "{cwd}//w/demo_roster.exe"}},
    {"DriveNameWithoutSlashIsSearchedWhole",
     "C:\\progs",
     "C:\\w\\demo_roster.exe",
     {"C:\\w\\demo_roster.exe", "C:\\progs/C:\\w\\demo_roster.exe",
      "{cwd}/C:\\w\\demo_roster.exe"}},
    {"LeadingBackslashIsSearchedWhole",
     "C:\\progs",
     "\\w\\demo_roster.exe",
     {"\\w\\demo_roster.exe", "C:\\progs/\\w\\demo_roster.exe", "{cwd}/\\w\\demo_roster.exe"}},
    {"DriveNameWithSlashSkipsPath",
     "C:\\progs",
     "c:/w/demo_roster.exe",
     {"c:/w/demo_roster.exe", "{cwd}/c:/w/demo_roster.exe"}},
    {"DriveRelativeName",
     "C:\\progs",
     "z:demo_roster.exe",
     {"z:demo_roster.exe", "C:\\progs/z:demo_roster.exe", "{cwd}/z:demo_roster.exe"}},
    {"DigitIsNoDriveLetter",
     "C:\\progs",
     "1:demo_roster.exe",
     {"C:\\progs/1:demo_roster.exe", "{cwd}/1:demo_roster.exe"}},
    {"ByteAbove127IsNoDriveLetter",
     "C:\\progs",
     "\xC9:demo_roster.exe",
     {"C:\\progs/\xC9:demo_roster.exe", "{cwd}/\xC9:demo_roster.exe"}},
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.label; }

// Each case in a child of its own: on Windows an empty PATH exists only in a program started
// with one (see put_test_variable).
class FindExecutableOrderDeathTest : public testing::TestWithParam<OrderCase> {};

TEST_P(FindExecutableOrderDeathTest, TriesCandidatesInOrder) {
  const OrderCase& c = GetParam();
  // Set in the parent before the child starts, so that the child inherits it; a null path stands
  // for an unset variable.
  ScopedVariable path("PATH", c.path);
  std::string trace_file = test_scratch_name("trace");
  // The empty pattern accepts whatever the child leaves on standard error: here only the exit
  // status counts, and the messages are compared from the trace file below.
  EXPECT_EXIT(run_traced_child(trace_file, [&] { search_and_show(c.name); }),
              testing::ExitedWithCode(0), "");
  // The child does not change directory, so the parent's current directory is the one that "{cwd}"
  // stands for.
  EXPECT_EQ(take_child_trace(trace_file),
            search_trace(c.name, c.candidates, "(null)", {{"cwd", current_directory()}}));
}

INSTANTIATE_TEST_SUITE_P(Forms, FindExecutableOrderDeathTest, testing::ValuesIn(order_cases),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(FindExecutable, NullAndEmptyNamesAreTracedAndFindNothing) {
  // The cast gives both list elements the type const char*; a bare nullptr beside "" would leave
  // the list without a common type.
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    char* found = nullptr;
    // A single expected line also shows that the search returned before it tested a candidate.
    EXPECT_EQ(traced_messages([&] { found = find_executable(name); }),
              std::vector<std::string>{std::string("(find_executable): ") + text_or_empty(name)});
    EXPECT_EQ(found, nullptr);
  }
}

// Real files: first/ and second/ each hold an executable demo_roster.exe, and so does the
// fixture directory itself; second/sub is a directory. ".exe" gives the execute bit on Windows.
class FindExecutableFiles : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second" / "sub");
    for (const fs::path& directory : {root_, root_ / "first", root_ / "second"}) {
      write_test_file(directory / "demo_roster.exe", true);
    }
    // "missing" is never created, so candidates under it fail. The texts keep the platform's own
    // separators, because the search copies a PATH entry byte for byte and adds only its "/".
    values_ = {{"root", root_.string()},
               {"first", (root_ / "first").string()},
               {"second", (root_ / "second").string()},
               {"missing", (root_ / "missing").string()}};
  }
  void TearDown() override { fs::remove_all(root_); }

  // Built from the current directory at construction and therefore absolute, so it names the same
  // place while a test runs with another current directory.
  fs::path root_ = fs::current_path() / test_scratch_name("files");
  Placeholders values_;
};

struct FoundCase {
  const char* path;
  bool in_root;  // whether the search runs with the fixture directory as current directory
  const char* name;
  // Ends with the candidate that passes, since the search tests nothing after it.
  std::vector<std::string> candidates;
  const char* result;
};

TEST_F(FindExecutableFiles, FirstPassingCandidateIsTheResult) {
  const FoundCase cases[] = {
      {.path = "{first};{second}",
       .in_root = true,
       .name = "demo_roster.exe",
       .candidates = {"{first}/demo_roster.exe"},
       .result = "{first}/demo_roster.exe"},
      {.path = "{missing};{second};{first}",
       .in_root = true,
       .name = "demo_roster.exe",
       .candidates = {"{missing}/demo_roster.exe", "{second}/demo_roster.exe"},
       .result = "{second}/demo_roster.exe"},
      {.path = "{missing}",
       .in_root = true,
       .name = "demo_roster.exe",
       .candidates = {"{missing}/demo_roster.exe", "{root}/demo_roster.exe"},
       .result = "{root}/demo_roster.exe"},
      {.path = "{missing}",
       .in_root = true,
       .name = "first/demo_roster.exe",
       .candidates = {"{root}/first/demo_roster.exe"},
       .result = "{root}/first/demo_roster.exe"},
      {.path = "{first}",
       .in_root = false,
       .name = "{second}/demo_roster.exe",
       .candidates = {"{second}/demo_roster.exe"},
       .result = "{second}/demo_roster.exe"},
      // Any entry whose mode carries the bit passes, a directory too.
      {.path = "{missing};{second}",
       .in_root = false,
       .name = "sub",
       .candidates = {"{missing}/sub", "{second}/sub"},
       .result = "{second}/sub"},
      // The name is used as given: no extension is added.
      {.path = "{first}",
       .in_root = true,
       .name = "demo_roster",
       .candidates = {"{first}/demo_roster", "{root}/demo_roster"},
       .result = "(null)"},
  };
  for (const FoundCase& c : cases) {
    std::string search_path = filled(c.path, values_);
    std::string name = filled(c.name, values_);
    SCOPED_TRACE("PATH " + search_path + ", name " + name);
    ScopedVariable path("PATH", search_path.c_str());
    ScopedCurrentDirectory cwd(c.in_root ? root_ : fs::current_path());
    EXPECT_EQ(traced_messages([&] { search_and_show(name.c_str()); }),
              search_trace(name.c_str(), c.candidates, c.result, values_));
  }
}

TEST_F(FindExecutableFiles, CheckExecutableTracesFirstThenTestsTheMode) {
  const struct {
    std::string path;
    // What the trace shows for path, which differs from it only for the empty string.
    std::string shown;
    int passes;
  } cases[] = {
      {"", "(empty)", 0},
      {values_["missing"], values_["missing"], 0},
      {values_["second"] + "/sub", values_["second"] + "/sub", 1},
      {values_["first"] + "/demo_roster.exe", values_["first"] + "/demo_roster.exe", 1},
  };
  for (const auto& c : cases) {
    // -1 is neither of the two results, so a value left unset cannot pass for one.
    int result = -1;
    EXPECT_EQ(traced_messages([&] { result = check_executable(c.path.c_str()); }),
              std::vector<std::string>{"(check_executable): " + c.shown});
    EXPECT_EQ(result, c.passes) << c.path;
  }
  int result = -1;
  // Null has a check of its own because the table's std::string cannot hold it; its trace text
  // also differs from that of an empty path.
  EXPECT_EQ(traced_messages([&] { result = check_executable(nullptr); }),
            std::vector<std::string>{"(check_executable): (null)"});
  EXPECT_EQ(result, 0);
}

TEST_F(FindExecutableFiles, MakeExecutableLeavesNullEmptyAndMissingPathsAlone) {
  std::string missing = values_["missing"];
  // The last pointer refers to the text of missing, which must outlive the array.
  const char* paths[] = {nullptr, "", missing.c_str()};
  for (const char* path : paths) {
    int result = -1;
    EXPECT_EQ(traced_messages([&] { result = make_executable(path); }),
              std::vector<std::string>{std::string("(make_executable): ") + text_or_empty(path)});
    // 0 is also the result of a successful change, so a caller cannot tell from it whether the
    // path exists.
    EXPECT_EQ(result, 0);
  }
  // Asking for permission on a missing path must not create it.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FindExecutableFiles, MakeExecutableGrantsWhatCheckExecutableTests) {
  // The ".exe" ending matters on Windows, where the execute bit follows from the extension and
  // _chmod changes only the write permission.
  std::string file = (root_ / "granted.exe").string();
  write_test_file(file, false);
  EXPECT_EQ(make_executable(file.c_str()), 0);
  EXPECT_EQ(check_executable(file.c_str()), 1);
}

TEST(ResolveLinks, GivesAFreshCopy) {
  const char path[] = "C:\\build/demo_roster.exe";
  char* resolved = resolve_links(path);
  EXPECT_STREQ(resolved, path);
  // EXPECT_STREQ compares the text, this the addresses: the copy must be separate, since it is
  // freed below.
  EXPECT_NE(resolved, path);
  free(resolved);
  EXPECT_EQ(resolve_links(nullptr), nullptr);
}

// The current directory is read into 260 bytes first, and read again when it takes more. Each
// case enters a deep directory in a child, which never comes back.
class FindExecutableDeepDirectoryDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_);
    // An executable file outside the deep directory, for searches that succeed without reading the
    // current directory.
    write_test_file(root_ / "demo_roster.exe", true);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs find_executable(name) in a child inside directory and gives the child's trace.
  std::vector<std::string> search_in(const ScopedDeepDirectory& directory, const char* name,
                                     int status) {
    // An absolute name means the same file to the parent and to the child, which changes its
    // current directory.
    std::string trace_file = fs::absolute(test_scratch_name("trace")).string();
    EXPECT_EXIT(run_traced_child(trace_file,
                                 [&] {
                                   // Entered only in the child, so the parent's current directory
                                   // stays as it was for the reading of the trace and the removal
                                   // of the files.
                                   directory.enter();
                                   search_and_show(name);
                                 }),
                testing::ExitedWithCode(status), "");
    return take_child_trace(trace_file);
  }

  fs::path root_ = fs::current_path() / test_scratch_name("files");
};

TEST_F(FindExecutableDeepDirectoryDeathTest, DirectoryOf259BytesFits) {
  // 259 bytes and the terminator fill the first reading of 260 bytes exactly, so this is the
  // longest directory that needs no second one.
  ScopedDeepDirectory deep("deep", 259);
  ASSERT_EQ(deep.path().size(), 259u);
  ScopedVariable path("PATH", "C:\\progs");
  EXPECT_EQ(search_in(deep, "demo_roster.exe", 0),
            search_trace("demo_roster.exe", {"C:\\progs/demo_roster.exe", "{cwd}/demo_roster.exe"},
                         "(null)", {{"cwd", deep.path()}}));
}

// Both places that need the directory read it whole, each with a reading of its own.
TEST_F(FindExecutableDeepDirectoryDeathTest, LongerDirectoryIsReadAgainWhereverNeeded) {
  // The platform's own test file supplies the lengths, since the longest directory that can be
  // given back differs between systems; an empty list skips the test.
  const std::vector<DeepDirectory> directories = directories_given_back();
  if (directories.empty()) GTEST_SKIP() << "no current directory of more than 260 bytes here";
  // The first PATH needs the directory twice, for its empty entry and for the final attempt; with
  // PATH unset only the final attempt needs it.
  const struct {
    const char* path;
    std::vector<std::string> candidates;
  } cases[] = {
      {"C:\\progs;;E:\\lib",
       {"C:\\progs/demo_roster.exe", "{cwd}/demo_roster.exe", "E:\\lib/demo_roster.exe",
        "{cwd}/demo_roster.exe"}},
      {nullptr, {"{cwd}/demo_roster.exe"}},
  };
  for (const DeepDirectory& d : directories) {
    ScopedDeepDirectory deep(d.tag, d.length, d.letter);
    // The length counts bytes, not letters, because the reading is limited in bytes; a directory
    // of another length would miss the limit under test.
    ASSERT_EQ(deep.path().size(), d.length) << d.tag;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(d.tag) + ", PATH " + text_or_null(c.path));
      ScopedVariable path("PATH", c.path);
      EXPECT_EQ(search_in(deep, "demo_roster.exe", 0),
                search_trace("demo_roster.exe", c.candidates, "(null)", {{"cwd", deep.path()}}));
    }
  }
}

// Windows runs the test body again in each child, up to that child's own case, so checks after
// a death test in a loop are EXPECTs, which let the body go on.
TEST_F(FindExecutableDeepDirectoryDeathTest, DirectoryNotGivenBackEndsTheRunWhereFirstNeeded) {
  const DeepDirectory unread = directory_not_given_back();
  ScopedDeepDirectory deep(unread.tag, unread.length, unread.letter);
  // An entry that is not empty is tried without the current directory, so two candidates come
  // before the failure in the first case. A leading ";" needs the directory at once, and so does
  // an unset PATH.
  const struct {
    const char* path;
    std::vector<std::string> tried;  // candidates tested before the current directory is needed
  } cases[] = {
      {"C:\\progs;E:\\lib", {"C:\\progs/demo_roster.exe", "E:\\lib/demo_roster.exe"}},
      {";C:\\progs", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text_or_null(c.path));
    ScopedVariable path("PATH", c.path);
    std::vector<std::string> expected = search_trace("demo_roster.exe", c.tried, "", {});
    // The run ends inside the search, before search_and_show can write its result line, so the
    // fatal message takes the place of that last line.
    expected.back() = "FATAL: getcwd failed: " + directory_not_given_back_error() + ".";
    EXPECT_EQ(search_in(deep, "demo_roster.exe", 1), expected);
  }
}

TEST_F(FindExecutableDeepDirectoryDeathTest, SearchesThatNeverNeedTheDirectoryEndNormally) {
  const DeepDirectory unread = directory_not_given_back();
  ScopedDeepDirectory deep(unread.tag, unread.length, unread.letter);
  // Joined by the filesystem library with the platform's separator, unlike a candidate from PATH,
  // which has "/" before the name.
  std::string absolute = (root_ / "demo_roster.exe").string();
  std::string root_first = root_.string() + ";";
  // A null or empty name returns before PATH is looked at, the absolute name passes as it stands,
  // and the last case passes on its first entry. Any further attempt would need the unreadable
  // directory and end the child with status 1 instead of 0.
  const struct {
    const char* path;
    const char* name;
    std::vector<std::string> candidates;
    std::string result;
  } cases[] = {
      {"C:\\progs", nullptr, {}, "(null)"},
      {";", "", {}, "(null)"},
      {";", absolute.c_str(), {absolute}, absolute},
      {root_first.c_str(),
       "demo_roster.exe",
       {root_.string() + "/demo_roster.exe"},
       root_.string() + "/demo_roster.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text_or_null(c.name));
    ScopedVariable path("PATH", c.path);
    // The expected texts are already complete, so there are no marks to replace.
    EXPECT_EQ(search_in(deep, c.name, 0), search_trace(c.name, c.candidates, c.result, {}));
  }
}

}  // namespace
