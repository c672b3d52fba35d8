/*
 * Checks the environment updates by what they trace and by the variable they leave behind. The two
 * table-driven suites make their updates in a child process, which prints the final value after
 * its trace, and the parent compares all those lines in order. The other tests call the functions
 * in the test process itself and read the variable back afterwards. The helpers at the top build
 * the expected trace lines, so a change to the wording of a setting or prepending message has to
 * be made there too. Sizes near the system's limit are derived from the platform's own measure and
 * are not written out as numbers.
 */
#include "environment/env_update.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/support/test_process.h"

namespace {

const char test_variable_name[] = "QN_ENV_UPDATE_TEST";

// A variable without text reads the same whether the runtime removed it (msvcrt, for "NAME=")
// or keeps it empty (the host's stand-in): that is the runtime's own rule.
std::string shown_variable(const char* name) {
  // Null and empty are folded into one text, so a caller cannot tell an unset variable from an
  // empty one; tests that need the difference use test_variable.
  const char* value = getenv(name);
  return value == nullptr || value[0] == '\0' ? "(no text)" : value;
}

std::string setenv_line(const char* name, const char* value) {
  // Null goes through text_or_null here as it does in the traced call, so the rows with a null
  // name or value compare equal without knowing how null is shown.
  return std::string("(qn_setenv) setting '") + text_or_null(name) + "' to '" +
         text_or_null(value) + "'";
}

std::string update_line(const char* operation, const char* name, const char* value) {
  return std::string("(") + operation + ") modifying '" + text_or_null(name) + "' by prepending '" +
         text_or_null(value) + "'";
}

enum class Update { exe_path, lib_path };

struct UpdateCase {
  // Becomes part of the test's name, so it must be unique within the table and made of letters and
  // digits.
  const char* label;
  Update update;
  const char* name;     // given to the update; test_variable_name unless the name is the point
  const char* current;  // test_variable_name before the update; null: unset
  const char* value;
  const char* set_to;  // what qn_setenv is called with; null: it is not called
  const char* after;   // test_variable_name afterwards; null: no text
};

const char* const var = test_variable_name;

// Rows come in pairs of behaviour: the executable update cuts the end of the joined value, the
// library update leaves it. With "X;Y;;" and "A;B;" the join is "A;B;X;Y;;", and two cuts give
// "A;B;X;Y". With "X;Y;" and "L;" the library update sets "L;X;Y;" unchanged. A list of only
// semicolons is not empty, so it passes the check for text, is cut down to nothing and still
// reaches qn_setenv.
const UpdateCase update_cases[] = {
    {.label = "ExeIntoUnset",
     .update = Update::exe_path,
     .name = var,
     .current = nullptr,
     .value = "A;B;",
     .set_to = "A;B",
     .after = "A;B"},
    {.label = "ExeIntoEmpty",
     .update = Update::exe_path,
     .name = var,
     .current = "",
     .value = "A;B;",
     .set_to = "A;B",
     .after = "A;B"},
    {.label = "ExeInFrontOfValue",
     .update = Update::exe_path,
     .name = var,
     .current = "X;Y",
     .value = "A;B;",
     .set_to = "A;B;X;Y",
     .after = "A;B;X;Y"},
    {.label = "ExeDropsEveryTrailingSemicolon",
     .update = Update::exe_path,
     .name = var,
     .current = "X;Y;;",
     .value = "A;B;",
     .set_to = "A;B;X;Y",
     .after = "A;B;X;Y"},
    {.label = "ExeKeepsInnerSemicolons",
     .update = Update::exe_path,
     .name = var,
     .current = "X;;Y;",
     .value = "A;;B;",
     .set_to = "A;;B;X;;Y",
     .after = "A;;B;X;;Y"},
    {.label = "ExeOfSemicolonsOnlySetsAnEmptyValue",
     .update = Update::exe_path,
     .name = var,
     .current = nullptr,
     .value = ";;",
     .set_to = "",
     .after = nullptr},
    {.label = "ExeWithEmptyValue",
     .update = Update::exe_path,
     .name = var,
     .current = "X",
     .value = "",
     .set_to = nullptr,
     .after = "X"},
    {.label = "ExeWithNullValue",
     .update = Update::exe_path,
     .name = var,
     .current = "X",
     .value = nullptr,
     .set_to = nullptr,
     .after = "X"},
    {.label = "ExeWithEmptyName",
     .update = Update::exe_path,
     .name = "",
     .current = "X",
     .value = "A;",
     .set_to = nullptr,
     .after = "X"},
    {.label = "ExeWithNullName",
     .update = Update::exe_path,
     .name = nullptr,
     .current = "X",
     .value = "A;",
     .set_to = nullptr,
     .after = "X"},
    {.label = "LibIntoUnset",
     .update = Update::lib_path,
     .name = var,
     .current = nullptr,
     .value = "L;",
     .set_to = "L;",
     .after = "L;"},
    {.label = "LibIntoEmpty",
     .update = Update::lib_path,
     .name = var,
     .current = "",
     .value = "L;",
     .set_to = "L;",
     .after = "L;"},
    {.label = "LibKeepsTrailingSemicolons",
     .update = Update::lib_path,
     .name = var,
     .current = "X;Y;",
     .value = "L;",
     .set_to = "L;X;Y;",
     .after = "L;X;Y;"},
    {.label = "LibWithEmptyValue",
     .update = Update::lib_path,
     .name = var,
     .current = "X",
     .value = "",
     .set_to = nullptr,
     .after = "X"},
    {.label = "LibWithNullValue",
     .update = Update::lib_path,
     .name = var,
     .current = "X",
     .value = nullptr,
     .set_to = nullptr,
     .after = "X"},
    {.label = "LibWithEmptyName",
     .update = Update::lib_path,
     .name = "",
     .current = "X",
     .value = "L;",
     .set_to = nullptr,
     .after = "X"},
    {.label = "LibWithNullName",
     .update = Update::lib_path,
     .name = nullptr,
     .current = "X",
     .value = "L;",
     .set_to = nullptr,
     .after = "X"},
};

// GoogleTest finds this by the type's namespace, so it must stay beside UpdateCase; without it a
// failure would show the struct as raw bytes.
void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.label; }

// Each case in a child of its own: on Windows an empty variable exists only in a program started
// with one (see put_test_variable).
class EnvUpdateDeathTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(EnvUpdateDeathTest, PutsTheListInFront) {
  const UpdateCase& c = GetParam();
  bool exe = c.update == Update::exe_path;
  // Must come before the child is started, since the child's update begins from this state.
  ScopedVariable variable(test_variable_name, c.current);
  std::string trace_file = test_scratch_name("trace");
  EXPECT_EXIT(run_traced_child(trace_file,
                               [&] {
                                 (exe ? qn_update_exe_path : qn_update_lib_path)(c.name, c.value);
                                 // Printed by the child because its changes to the environment end
                                 // with it; the parent's variable never sees them. The line goes
                                 // to the same stream as the trace and so ends up as its last
                                 // line.
                                 fprintf(stderr, "= %s\n", shown_variable(var).c_str());
                               }),
              testing::ExitedWithCode(0), "");
  // Expected in every case, even for a null or empty name or value, because the update traces
  // before it checks its arguments.
  std::vector<std::string> expected{
      update_line(exe ? "qn_update_exe_path" : "qn_update_lib_path", c.name, c.value)};
  // An update that returns early never reaches qn_setenv, so its trace is one line shorter.
  if (c.set_to != nullptr) expected.push_back(setenv_line(c.name, c.set_to));
  expected.push_back("= " + std::string(c.after != nullptr ? c.after : "(no text)"));
  EXPECT_EQ(take_child_trace(trace_file), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EnvUpdateDeathTest, testing::ValuesIn(update_cases),
                         [](const testing::TestParamInfo<UpdateCase>& info) {
                           return std::string(info.param.label);
                         });

// Both updates as the launch makes them, with this build's two lists (the library directory is
// in both) on the one variable PATH.
const char exe_list[] = "Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;";
// Ends in ";" because the library update puts nothing between the list and the old value; that
// last character is the only separator.
const char lib_list[] = "Z:\\b\\.libs;";

struct LaunchCase {
  const char* label;
  const char* path;  // null: unset
  // PATH after the executable update and before the library update, as handed to the first
  // qn_setenv.
  const char* between;
  const char* after;
};

// In each row the last value is lib_list followed by the middle one, so the shared directory
// stands there twice: duplicates are not removed. In the third row both trailing semicolons go in
// the executable step, and the library step then adds its list to a value that no longer ends in
// one.
const LaunchCase launch_cases[] = {
    {"PathUnset", nullptr, "Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin",
     "Z:\\b\\.libs;Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin"},
    {"PathEmpty", "", "Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin",
     "Z:\\b\\.libs;Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin"},
    {"PathWithTrailingSemicolons", "Z:\\w\\bin;Z:\\usr\\bin;;",
     "Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;Z:\\w\\bin;Z:\\usr\\bin",
     "Z:\\b\\.libs;Z:\\b\\.libs;Z:\\usr\\local\\lib;Z:\\usr\\local\\bin;Z:\\w\\bin;Z:\\usr\\bin"},
};

void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.label; }

class EnvUpdateLaunchDeathTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(EnvUpdateLaunchDeathTest, LibraryListEndsUpFirst) {
  const LaunchCase& c = GetParam();
  ScopedVariable path("PATH", c.path);
  std::string trace_file = test_scratch_name("trace");
  EXPECT_EXIT(run_traced_child(trace_file,
                               [&] {
                                 // The order matters: each update goes in front of what is there,
                                 // so the one made last ends up first. Swapped, the executable
                                 // list would lead.
                                 qn_update_exe_path("PATH", exe_list);
                                 qn_update_lib_path("PATH", lib_list);
                                 fprintf(stderr, "= %s\n", shown_variable("PATH").c_str());
                               }),
              testing::ExitedWithCode(0), "");
  EXPECT_EQ(take_child_trace(trace_file),
            (std::vector<std::string>{update_line("qn_update_exe_path", "PATH", exe_list),
                                      setenv_line("PATH", c.between),
                                      update_line("qn_update_lib_path", "PATH", lib_list),
                                      setenv_line("PATH", c.after), std::string("= ") + c.after}));
}

INSTANTIATE_TEST_SUITE_P(Build, EnvUpdateLaunchDeathTest, testing::ValuesIn(launch_cases),
                         [](const testing::TestParamInfo<LaunchCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(QnSetenv, ComposesTheEntryByteForByte) {
  ScopedVariable variable(test_variable_name, nullptr);
  // The values with "=" show that only the first one in the entry ends the name, and those ending
  // in a blank or ";" that qn_setenv itself trims nothing; the cutting belongs to
  // qn_update_exe_path.
  for (const char* value : {"xpg4", "a=b;c", "=", " spaced ; out ", "Z:\\b\\.libs;"}) {
    // Starts as the opposite of the expected result, so the check fails if the call never assigns
    // it.
    bool changed = false;
    EXPECT_EQ(traced_messages([&] { changed = qn_setenv(test_variable_name, value); }),
              std::vector<std::string>{setenv_line(test_variable_name, value)});
    EXPECT_TRUE(changed);
    EXPECT_EQ(test_variable(test_variable_name), value);
  }
}

// Starting from "X" proves that the old text is really gone, which an unset variable could not
// show.
TEST(QnSetenv, EmptyValueLeavesTheVariableWithoutText) {
  ScopedVariable variable(test_variable_name, "X");
  EXPECT_EQ(traced_messages([] { qn_setenv(test_variable_name, ""); }),
            std::vector<std::string>{setenv_line(test_variable_name, "")});
  EXPECT_EQ(shown_variable(test_variable_name), "(no text)");
}

// A value that takes exactly the system's limit for one variable is set whole; a longer one is
// refused and traced, and the variable keeps the state it had, set or not.
TEST(QnSetenv, AValueOverTheSystemsLimitLeavesTheVariableAsItWas) {
  // The longest value that still fits: the limit less what the name takes with an empty value.
  // This relies on each plain letter of the value adding one to the measure.
  const size_t room = platform::variable_limit - platform::measure_variable(test_variable_name, "");
  struct Case {
    const char* what;
    const char* former;  // null: unset
    size_t length;
    bool taken;
  };
  // The first two rows stand on either side of the comparison: a size equal to the limit passes
  // and one more is refused. The row that starts unset shows that a refusal does not create the
  // variable.
  const Case cases[] = {
      {"at the limit", "former", room, true},
      {"one over", "former", room + 1, false},
      {"one over, unset before", nullptr, room + 1, false},
      {"far over", "former", 3 * room, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedVariable variable(test_variable_name, c.former);
    const std::string value(c.length, 'v');
    // Present for refused values as well, since qn_setenv traces the request before it measures
    // it.
    std::vector<std::string> expected{setenv_line(test_variable_name, value.c_str())};
    if (!c.taken) {
      // Measured by the same function that qn_setenv uses; for a value of room + 1 letters this
      // comes to the limit plus one.
      size_t size = platform::measure_variable(test_variable_name, value.c_str());
      expected.push_back(std::string("(qn_setenv) '") + test_variable_name + "' not changed: " +
                         std::to_string(size) + " characters, over the limit of " +
                         std::to_string(platform::variable_limit));
    }
    bool changed = !c.taken;
    EXPECT_EQ(traced_messages([&] { changed = qn_setenv(test_variable_name, value.c_str()); }),
              expected);
    EXPECT_EQ(changed, c.taken);
    std::optional<std::string> after = test_variable(test_variable_name);
    if (c.taken) {
      EXPECT_EQ(after, value);
    } else {
      // A refused change to an unset variable must leave it unset, not empty, hence nullopt and
      // not an empty string.
      EXPECT_EQ(after, c.former != nullptr ? std::optional<std::string>(c.former) : std::nullopt);
    }
  }
}

// Each of the launch's two updates stands on its own: one that would pass the system's limit is
// refused and traced, and the other still goes in front.
TEST(UpdateSearchPaths, EachListGoesInFrontWhenItFits) {
  // Three characters against two for the library list: the difference in length is what lets one
  // row refuse this list and still take the other.
  const char exe[] = "AA;";
  const char lib[] = "L;";
  const size_t room = platform::variable_limit - platform::measure_variable(test_variable_name, "");
  struct Case {
    const char* what;
    size_t current;  // length of the value before
    bool exe_in_front;
    bool lib_in_front;
  };
  // Worked from room: at room - 5 the executable list brings the value to room - 2 and the library
  // list to exactly room. At room - 4 they give room - 1, then room + 1, which is refused. At room
  // - 2 the first would give room + 1 and is refused, so the second starts from the old value and
  // reaches room. At room - 1 they would give room + 2 and room + 1, both too long.
  const Case cases[] = {
      {"both fit, the last one exactly", room - 5, true, true},
      {"the library list is one too many", room - 4, true, false},
      {"the executable list is one too many, the library list fits", room - 2, false, true},
      {"neither fits", room - 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Holds no semicolon, so the executable update has nothing to cut and the lengths in the table
    // add up exactly.
    const std::string current(c.current, 'c');
    ScopedVariable variable(test_variable_name, current.c_str());
    std::vector<std::string> trace = traced_messages(
        [&] { update_search_paths(test_variable_name, exe, test_variable_name, lib); });
    const std::string expected =
        (c.lib_in_front ? std::string(lib) : "") + (c.exe_in_front ? exe : "") + current;
    // Compared inside EXPECT_TRUE, so a failure does not print two values that are nearly as long
    // as the system allows.
    EXPECT_TRUE(test_variable(test_variable_name) == expected);
    for (const char* which : {"executable", "library"}) {
      bool in_front = std::string(which) == "library" ? c.lib_in_front : c.exe_in_front;
      const std::string refused = std::string("(update_search_paths) '") + test_variable_name +
                                  "' goes on without the " + which + " directories in front";
      // Counted and not compared as a whole trace, because the run also traces each setting and
      // may name "AA" and "L" as missing directories.
      EXPECT_EQ(std::count(trace.begin(), trace.end(), refused), in_front ? 0 : 1) << which;
    }
  }
}

// A traced run names each directory of the lists that does not exist, once, in the order of the
// final value; an untraced one examines none.
TEST(UpdateSearchPaths, ATracedRunNamesEachMissingDirectoryOnce) {
  // The path must not contain ";", or the lists built from it would be split in the wrong places.
  const std::filesystem::path here = std::filesystem::absolute(test_scratch_name("dirs"));
  std::filesystem::create_directories(here / "lib");
  std::filesystem::create_directories(here / "bin");
  const std::string lib = (here / "lib").string();
  const std::string bin = (here / "bin").string();
  const std::string gone = (here / "gone").string();
  const std::string old_lib = (here / "old-lib").string();
  // Together with the library list this walks as old-lib, lib, gone, bin, an empty entry, then
  // old-lib and lib again. The existing directories and the empty entry are passed over, and the
  // second old-lib is skipped as a repeat, which leaves old-lib and gone in that order.
  const std::string exe_list = gone + ";" + bin + ";;" + old_lib + ";" + lib + ";";
  const std::string lib_list = old_lib + ";" + lib + ";";
  ScopedVariable variable(test_variable_name, "c");
  std::vector<std::string> trace = traced_messages([&] {
    update_search_paths(test_variable_name, exe_list.c_str(), test_variable_name, lib_list.c_str());
  });
  const std::string missing = "(update_search_paths) a directory put in front does not exist: ";
  std::vector<std::string> named;
  for (const std::string& line : trace) {
    // Matches only at the start of a line; the remainder is the directory alone. The setting and
    // prepending lines, which also contain these paths, are left out.
    if (line.rfind(missing, 0) == 0) named.push_back(line.substr(missing.size()));
  }
  EXPECT_EQ(named, (std::vector<std::string>{old_lib, gone}));
  // Reached even when the comparison above fails, since EXPECT_EQ lets the test go on, so the
  // directories are not left behind.
  std::filesystem::remove_all(here);
}

// Both runtimes refuse an entry with an empty name ("=x"). The refusal is silent but said to the
// caller, and on the host the leak checker sees to it that the refused entry was released.
TEST(QnSetenv, RefusedEntryIsDroppedSilently) {
  // Starts as true so that only a reported refusal can turn it false. The entry is far below the
  // limit, so it is the runtime that refuses it, and no line about the size follows in the trace.
  bool changed = true;
  EXPECT_EQ(traced_messages([&] { changed = qn_setenv("", "x"); }),
            std::vector<std::string>{setenv_line("", "x")});
  EXPECT_FALSE(changed);
}

}  // namespace
