// The two ways make-wrapper makes a wrapper, side by side under Wine: stamped from the prebuilt
// template, and compiled (--compile). For each row of settings, both wrappers carry the same
// settings section, start as the same subsystem, and dump, trace and launch alike. The program
// behind them is the stamp tests' reader (section_reader.cpp), which prints the manifest of the
// wrapper that started it, read through the system's resource calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "make_wrapper/image/pe_image.h"
#include "settings_format/settings_format.h"
#include "tests/stamp/stamp_commands.h"
#include "tests/support/test_files.h"

namespace {

struct Arch {
  const char* name;
  const char* program;  // a Windows program of this architecture
  const char* objdump;
};

const Arch archs[] = {
    {.name = "i686", .program = QN_TEMPLATE_I686, .objdump = QN_OBJDUMP_I686},
    {.name = "x86_64", .program = QN_TEMPLATE_X86_64, .objdump = QN_OBJDUMP_X86_64},
};

// What one wrapper is and does.
struct Made {
  std::string settings;
  std::string subsystem;
  CommandResult dump;
  CommandResult traced_launch;  // the trace, then the program's output
};

std::string subsystem_of(const Arch& arch, const std::string& file) {
  std::string dump = run({arch.objdump, "-p", file}).out;
  size_t at = dump.find("\nSubsystem");
  return at == std::string::npos ? "" : dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}

Made make_and_run(const Arch& arch, const std::string& tree,
                  const std::vector<std::string>& options, bool compile) {
  std::string wrapper = tree + "/prog.exe";
  std::vector<std::string> command = {QN_MAKE_WRAPPER,  "--arch",   arch.name,
                                      "--program-name", "prog",     "--lib-dir",
                                      tree + "/.libs",  "--output", wrapper};
  command.insert(command.end(), options.begin(), options.end());
  if (compile) command.push_back("--compile");
  CommandResult made = run(command, true);
  EXPECT_EQ(made.status, 0) << made.out;
  Made result;
  result.settings = read_pe_section(read_file(wrapper), settings_section_name).value_or("");
  EXPECT_NE(result.settings, "");
  result.subsystem = subsystem_of(arch, wrapper);
  result.dump = under_wine({wrapper, "--qn-dump-script"});
  result.traced_launch =
      under_wine({wrapper, "--qn-debug", "manifest", windows_path(wrapper)}, true);
  return result;
}

// Executable directories whose Windows forms fill the longest value PATH holds, 32,767
// characters.
std::vector<std::string> longest_lists(const std::string& tree) {
  std::vector<std::string> options;
  std::string dir = tree + "/" + std::string(250, 'd');
  for (size_t length = 0; length < 32767; length += dir.size() + 4) {
    options.insert(options.end(), {"--exe-dir", dir + std::to_string(options.size())});
  }
  return options;
}

TEST(StampedAndCompiledUnderWine, CarryTheSameSettingsAndDumpTraceAndLaunchAlike) {
  struct Case {
    const char* what;
    const char* dir;
    std::vector<std::string> (*options)(const std::string& tree);
    const char* subsystem;
  };
  const Case cases[] = {
      {"one directory, no libraries", "fewest",
       [](const std::string&) { return std::vector<std::string>{}; }, "(Windows CUI)"},
      {"several directories and libraries", "several",
       [](const std::string& tree) {
         return std::vector<std::string>{"--exe-dir", tree + "/.libs",   "--exe-dir",
                                         "/usr/bin",  "--deplib",        "../x/libx.la",
                                         "--deplib",  "/opt/lib/liby.la"};
       },
       "(Windows CUI)"},
      {"UTF-8 paths", "\xd0\xae\xd0\xbd\xd0\xb8 \xe6\x97\xa5\xe6\x9c\xac",
       [](const std::string& tree) {
         return std::vector<std::string>{"--exe-dir", tree + "/.libs", "--exe-dir",
                                         tree + "/\xc3\xa9"};
       },
       "(Windows CUI)"},
      {"lists as long as a variable holds", "longest", longest_lists, "(Windows CUI)"},
      {"a GUI program", "gui",
       [](const std::string&) {
         return std::vector<std::string>{"--subsystem", "windows"};
       },
       "(Windows GUI)"},
  };
  for (const Arch& arch : archs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(arch.name) + ", " + c.what);
      std::string tree = std::string(QN_STAMP_SCRATCH) + "/routes/" + arch.name + "/" + c.dir;
      std::filesystem::remove_all(tree);
      std::filesystem::create_directories(tree + "/.libs");
      std::filesystem::copy_file(arch.program, tree + "/.libs/prog.exe");
      std::vector<std::string> options = c.options(tree);
      Made stamped = make_and_run(arch, tree, options, false);
      Made compiled = make_and_run(arch, tree, options, true);

      EXPECT_FALSE(stamped.settings.empty());
      EXPECT_TRUE(stamped.settings == compiled.settings) << "the settings sections differ";
      EXPECT_NE(stamped.subsystem.find(c.subsystem), std::string::npos) << stamped.subsystem;
      EXPECT_EQ(stamped.subsystem, compiled.subsystem);
      EXPECT_EQ(stamped.dump.status, 0);
      EXPECT_EQ(stamped.dump.out.rfind("#! /bin/sh\n", 0), 0u) << stamped.dump.out;
      EXPECT_EQ(stamped.dump.status, compiled.dump.status);
      EXPECT_TRUE(stamped.dump.out == compiled.dump.out) << "the dumped scripts differ";
      // The program ran and read the wrapper's manifest, after the wrapper's trace.
      EXPECT_EQ(stamped.traced_launch.status, 0) << stamped.traced_launch.out;
      EXPECT_NE(stamped.traced_launch.out.find("./.libs/qn-prog.cpp:"), std::string::npos);
      EXPECT_NE(stamped.traced_launch.out.find("<activeCodePage"), std::string::npos);
      EXPECT_EQ(stamped.traced_launch.status, compiled.traced_launch.status);
      EXPECT_EQ(stamped.traced_launch.out, compiled.traced_launch.out);
    }
  }
}

// A wrapper without its settings, or with settings that something changed after they were
// stamped, starts nothing and says so.
TEST(StampedWrapperUnderWine, EndsAtOnceWhenItsSettingsAreMissingOrDamaged) {
  for (const Arch& arch : archs) {
    SCOPED_TRACE(arch.name);
    std::string tree = std::string(QN_STAMP_SCRATCH) + "/damaged/" + arch.name;
    std::filesystem::remove_all(tree);
    std::filesystem::create_directories(tree + "/.libs");
    std::filesystem::copy_file(arch.program, tree + "/.libs/prog.exe");
    std::string wrapper = tree + "/prog.exe";
    CommandResult made = run({QN_MAKE_WRAPPER, "--arch", arch.name, "--program-name", "prog",
                              "--lib-dir", tree + "/.libs", "--output", wrapper},
                             true);
    ASSERT_EQ(made.status, 0) << made.out;
    std::string image = read_file(wrapper);
    // The section is the image's last; the reader's own copy of the magic lies before it.
    size_t magic = image.rfind(std::string(carried_settings_magic, sizeof carried_settings_magic));
    ASSERT_NE(magic, std::string::npos);
    std::string damaged = image;
    damaged[magic + 5] = '9';
    std::optional<std::string> settings = read_pe_section(damaged, settings_section_name);
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->rfind("QNSET9", 0), 0u) << "the magic changed is not the section's";
    struct Case {
      const char* what;
      std::string image;
    };
    const Case cases[] = {
        {"no settings section: the template itself",
         read_file(QN_MAKE_WRAPPER_TEMPLATE_DIR + std::string("/") + arch.name +
                   "/wrapper-template.exe")},
        {"another magic", damaged},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_FALSE(c.image.empty());
      write_file(wrapper, c.image);
      CommandResult ran = under_wine({wrapper, "manifest", windows_path(wrapper)}, true);
      EXPECT_EQ(ran.status, 1);
      EXPECT_NE(ran.out.find("quarnel-wrapper:(no settings):"), std::string::npos) << ran.out;
      EXPECT_NE(ran.out.find(": FATAL: this wrapper carries no settings, or damaged ones: make it "
                             "again with make-wrapper."),
                std::string::npos)
          << ran.out;
      EXPECT_EQ(ran.out.find("<activeCodePage"), std::string::npos) << "the program ran";
    }
  }
}

}  // namespace
