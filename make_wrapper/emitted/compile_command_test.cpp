#include "make_wrapper/emitted/compile_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Short flags, so that each case shows where each group lands.
const WrapperFlags flags = {{"-Os"}, {"-DWIN"}, {"-s"}, {"-static"}, {"-undated"}};
// The settings, which nothing refers to by name, kept in every compiled wrapper.
const char keep[] = "-Wl,--require-defined=qn_settings";

// Last of the compile's flags, whatever CXXFLAGS say.
const char utf8[] = "-fexec-charset=UTF-8";

TEST(CompileCommand, ComposesCompilerFlagsAndEnvironmentInOrder) {
  struct Case {
    const char* what;
    CompileInputs inputs;
    CompileEnvironment environment;
    Words head;
    Words tail;
  };
  const Case cases[] = {
      {"a console wrapper, nothing set",
       {Arch::i686, "i686-g++", "", Subsystem::console, {"w.o", "m.o"}},
       {},
       {"i686-g++", "-Os", "-DWIN", utf8},
       {"w.o", "m.o", "-s", keep, "-static", "-undated"}},
      {"CXX, split at blanks, in place of the common code's compiler",
       {Arch::i686, "i686-g++", "", Subsystem::console, {"w.o"}},
       {"ccache  i686-cc\t-m32", "", "", ""},
       {"ccache", "i686-cc", "-m32", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-undated"}},
      {"--cxx, split at blanks as CXX is",
       {Arch::i686, "i686-g++", "ccache my-g++", Subsystem::console, {"w.o"}},
       {},
       {"ccache", "my-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-undated"}},
      {"--cxx over CXX",
       {Arch::i686, "i686-g++", "my-g++", Subsystem::console, {"w.o"}},
       {"other-g++", "", "", ""},
       {"my-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-undated"}},
      {"CXXFLAGS after the wrapper's flags, LDFLAGS after everything",
       {Arch::i686, "i686-g++", "", Subsystem::console, {"w.o"}},
       {"", "-O0 -g", "-Wl,-Map,x", ""},
       {"i686-g++", "-Os", "-DWIN", "-O0", "-g", utf8},
       {"w.o", "-s", keep, "-static", "-undated", "-Wl,-Map,x"}},
      {"SOURCE_DATE_EPOCH: the linker writes that time",
       {Arch::i686, "i686-g++", "", Subsystem::console, {"w.o"}},
       {"", "", "", "1700000000"},
       {"i686-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static"}},
      {"a GUI wrapper on i686: the entry point's C name has the prefix",
       {Arch::i686, "i686-g++", "", Subsystem::windows, {"w.o"}},
       {},
       {"i686-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-Wl,--subsystem,windows", "-Wl,--entry,_mainCRTStartup",
        "-undated"}},
      {"a GUI wrapper on x86_64",
       {Arch::x86_64, "x86_64-g++", "", Subsystem::windows, {"w.o"}},
       {"", "", "-L/x", "7"},
       {"x86_64-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-Wl,--subsystem,windows", "-Wl,--entry,mainCRTStartup",
        "-L/x"}},
      {"the stand-in: no Windows flags, whatever the subsystem",
       {Arch::posix_test_stand_in, "g++", "", Subsystem::windows, {"w.o"}},
       {},
       {"g++", "-Os", utf8},
       {"w.o", "-s", keep}},
  };
  for (const Case& c : cases) {
    CompileCommand command = compile_command(c.inputs, flags, c.environment);
    EXPECT_EQ(command.head, c.head) << c.what;
    EXPECT_EQ(command.tail, c.tail) << c.what;
  }
}

TEST(CompilerOrigin, SaysWhereTheCompilerCameFromAndWhenCxxLooksLikeTheHosts) {
  struct Case {
    const char* what;
    CompileInputs inputs;
    std::string cxx;
    std::vector<std::string> said;
  };
  const std::string hint =
      ", perhaps one for this machine exported for another build: unset CXX for make-wrapper's "
      "own compiler, or give one with --cxx";
  const Case cases[] = {
      {"--cxx",
       {Arch::i686, "i686-g++", "g++", Subsystem::console, {}},
       "g++",
       {"the compiler came from --cxx"}},
      {"none given",
       {Arch::i686, "i686-g++", "", Subsystem::console, {}},
       "",
       {"the compiler is make-wrapper's own, the one the wrappers' common code was built with"}},
      {"CXX for the target",
       {Arch::i686, "i686-g++", "", Subsystem::console, {}},
       "ccache i686-g++",
       {"the compiler came from CXX"}},
      {"CXX for this machine",
       {Arch::x86_64, "x86_64-g++", "", Subsystem::console, {}},
       "g++ -O2",
       {"the compiler came from CXX", "CXX (g++ -O2) names no compiler for x86_64" + hint}},
      {"CXX for the stand-in, which runs on this machine",
       {Arch::posix_test_stand_in, "g++", "", Subsystem::console, {}},
       "clang++",
       {"the compiler came from CXX"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compiler_origin(c.inputs, {c.cxx, "", "", ""}), c.said) << c.what;
  }
}

TEST(WordsOf, SplitsAtBlanksTabsAndLineFeedsAsMakeDoes) {
  struct Case {
    std::string value;
    Words words;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\n", {}},
      {"g++", {"g++"}},
      {"  ccache\tg++ \n-m32  ", {"ccache", "g++", "-m32"}},
  };
  for (const Case& c : cases) EXPECT_EQ(words_of(c.value), c.words) << '"' << c.value << '"';
}

}  // namespace
