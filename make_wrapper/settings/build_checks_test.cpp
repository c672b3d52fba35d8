#include "make_wrapper/settings/build_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "make_wrapper/testing/test_settings.h"

namespace {

// Windows measures a path in UTF-16 units, so a path of many bytes but few characters is short.
TEST(BuildWarnings, MeasureAPathInCharactersAsWindowsDoes) {
  WrapperSettings s;
  s.program_name = "demo";
  s.target_program = "demo.exe";
  s.lib_dir = {"/", "Z:\\"};
  const std::string cyrillic = "\xd0\xb4";  // one character in two bytes
  struct Case {
    size_t characters;  // of the directory's name
    bool warned;
  };
  // The wrapper's Windows form: "C:" (2), "\" (1), the name, "\demo.exe" (9); its POSIX form,
  // much longer, is not what Windows measures.
  const Case cases[] = {{259 - 12, false}, {259 - 12 + 1, true}};
  for (const Case& c : cases) {
    std::string dir;
    for (size_t i = 0; i < c.characters; ++i) dir += cyrillic;
    std::string wrapper_warning;
    const PathForms wrapper = {"/mnt/long/way/to/the/drive/" + dir + "/demo.exe",
                               "C:\\" + dir + "\\demo.exe"};
    for (const std::string& warning : build_warnings(s, wrapper, {"/x.exe", "C:\\x.exe"})) {
      if (warning.starts_with("the wrapper's path")) wrapper_warning = warning;
    }
    EXPECT_EQ(!wrapper_warning.empty(), c.warned) << c.characters << " characters";
    if (c.warned) {
      EXPECT_NE(wrapper_warning.find("is " + std::to_string(c.characters + 12) + " characters"),
                std::string::npos)
          << wrapper_warning;
      EXPECT_TRUE(wrapper_warning.ends_with(": " + wrapper.windows)) << wrapper_warning;
    }
  }
}

// PATH holds the lists and its terminator, so lists one character short of the limit still fit.
TEST(BuildWarnings, SearchListsThatCanNeverFitInPath) {
  WrapperSettings s;
  s.program_name = "demo";
  s.target_program = "demo.exe";
  s.lib_dir = on_z("/l");  // "Z:\\l;", 5 characters
  for (size_t lists : {windows_variable_limit - 1, windows_variable_limit}) {
    std::string dir = "/";
    dir.append(lists - 5 - 4, 'e');  // "Z:\\", the name, ";"
    s.exe_dirs = {on_z(dir)};
    std::string said = "the search lists are ";
    said += std::to_string(lists);
    bool warned = false;
    for (const std::string& warning : build_warnings(s, on_z("/demo.exe"), on_z("/x.exe"))) {
      warned = warned || warning.starts_with(said);
    }
    EXPECT_EQ(warned, lists == windows_variable_limit) << lists;
  }
}

// Windows starts a program by its name only when the name ends in .exe, of any case.
TEST(BuildWarnings, AWrapperNameWithoutExe) {
  for (const char* name : {"example.exe", "EXAMPLE.EXE", "a.Exe"}) {
    EXPECT_EQ(wrapper_name_warning(name), std::nullopt) << name;
  }
  for (const char* name : {"example", "example.ex", "example.exe.sh", "exe"}) {
    EXPECT_TRUE(wrapper_name_warning(name).value_or("").starts_with(std::string("the wrapper ") +
                                                                    name + " does not end in .exe"))
        << name;
  }
}

}  // namespace
