/*
 * Checks how the compile command is put together, what is said about where its compiler came from,
 * and how a variable's value is split into words. The first two run tables of CompileInputs and
 * environments through compile_command and compiler_origin, both of which split CXX with words_of,
 * tested last. Nothing is compiled: the results are compared as lists of words.
 */
#include "make_wrapper/emitted/compile_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// What the wrapper asks of the command, its architecture's own compiler a short name for each.
CompileInputs inputs(Arch arch, const std::string& cxx, Subsystem subsystem, const Words& objects) {
  // The names keep the shape that compiler_origin relies on: it takes what stands before "-g++" as
  // the target, so "x86_64-g++" gives "x86_64". Plain "g++" has no such part and stays whole.
  const char* own = arch == Arch::i686 ? "i686-g++" : arch == Arch::x86_64 ? "x86_64-g++" : "g++";
  return {arch, own, cxx, subsystem, objects};
}

// Short flags, so that each case shows where each group lands.
const WrapperFlags flags = {{"-Os"}, {"-DWIN"}, {"-s"}, {"-static"}, {"-undated"}};
// The settings, which nothing refers to by name, kept in every compiled wrapper.
const char keep[] = "-Wl,--require-defined=qn_settings";

// Last of the compile's flags, whatever CXXFLAGS say.
const char utf8[] = "-fexec-charset=UTF-8";

// Whole lists are compared because order carries meaning: with "-Os" from the wrapper and "-O0"
// from CXXFLAGS, the compiler goes by the later one.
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
       inputs(Arch::i686, "", Subsystem::console, {"w.o", "m.o"}),
       {},
       {"i686-g++", "-Os", "-DWIN", utf8},
       {"w.o", "m.o", "-s", keep, "-static", "-undated"}},
      {"CXX, split at blanks, in place of the common code's compiler",
       inputs(Arch::i686, "", Subsystem::console, {"w.o"}),
       {.cxx = "ccache  i686-cc\t-m32"},
       {"ccache", "i686-cc", "-m32", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-undated"}},
      {"--cxx, split at blanks as CXX is",
       inputs(Arch::i686, "ccache my-g++", Subsystem::console, {"w.o"}),
       {},
       {"ccache", "my-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-undated"}},
      {"--cxx over CXX",
       inputs(Arch::i686, "my-g++", Subsystem::console, {"w.o"}),
       {.cxx = "other-g++"},
       {"my-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-undated"}},
      {"CXXFLAGS after the wrapper's flags, LDFLAGS after everything",
       inputs(Arch::i686, "", Subsystem::console, {"w.o"}),
       {.cxxflags = "-O0 -g", .ldflags = "-Wl,-Map,x"},
       {"i686-g++", "-Os", "-DWIN", "-O0", "-g", utf8},
       {"w.o", "-s", keep, "-static", "-undated", "-Wl,-Map,x"}},
      {"SOURCE_DATE_EPOCH: the linker writes that time",
       inputs(Arch::i686, "", Subsystem::console, {"w.o"}),
       {.source_date_epoch = "1700000000"},
       {"i686-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static"}},
      {"a GUI wrapper on i686: the entry point's C name has the prefix",
       inputs(Arch::i686, "", Subsystem::windows, {"w.o"}),
       {},
       {"i686-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-Wl,--subsystem,windows", "-Wl,--entry,_mainCRTStartup",
        "-undated"}},
      {"a GUI wrapper on x86_64",
       inputs(Arch::x86_64, "", Subsystem::windows, {"w.o"}),
       {.ldflags = "-L/x", .source_date_epoch = "7"},
       {"x86_64-g++", "-Os", "-DWIN", utf8},
       {"w.o", "-s", keep, "-static", "-Wl,--subsystem,windows", "-Wl,--entry,mainCRTStartup",
        "-L/x"}},
      {"the stand-in: no Windows flags, whatever the subsystem",
       inputs(Arch::posix_test_stand_in, "", Subsystem::windows, {"w.o"}),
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
    // The environment's CXX; a compiler given by --cxx is in inputs instead.
    std::string cxx;
    std::vector<std::string> said;
  };
  const std::string hint =
      ", perhaps one for this machine exported for another build: unset CXX for make-wrapper's "
      "own compiler, or give one with --cxx";
  // The hint is for CXX alone. In the first case "g++" does not name i686 either, but --cxx was
  // the caller's explicit choice and is reported without it. For CXX, one word holding the target
  // is enough: "ccache i686-g++" passes by its second word, while neither "g++" nor "-O2" contains
  // "x86_64".
  const Case cases[] = {
      {"--cxx",
       inputs(Arch::i686, "g++", Subsystem::console, {}),
       "g++",
       {"the compiler came from --cxx"}},
      {"none given",
       inputs(Arch::i686, "", Subsystem::console, {}),
       "",
       {"the compiler is make-wrapper's own, the one the wrappers' common code was built with"}},
      {"CXX for the target",
       inputs(Arch::i686, "", Subsystem::console, {}),
       "ccache i686-g++",
       {"the compiler came from CXX"}},
      {"CXX for this machine",
       inputs(Arch::x86_64, "", Subsystem::console, {}),
       "g++ -O2",
       {"the compiler came from CXX", "CXX (g++ -O2) names no compiler for x86_64" + hint}},
      {"CXX for the stand-in, which runs on this machine",
       inputs(Arch::posix_test_stand_in, "", Subsystem::console, {}),
       "clang++",
       {"the compiler came from CXX"}},
  };
  for (const Case& c : cases) {
    // CXX is the only variable set because compiler_origin reads no other.
    EXPECT_EQ(compiler_origin(c.inputs, {.cxx = c.cxx}), c.said) << c.what;
  }
}

// Runs of blanks, and blanks at either end, must give no empty words. The choice of compiler
// depends on it: a CXX of blanks alone comes to no words and so counts as unset, which leaves
// make-wrapper's own compiler in use.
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
  // The quotes around the value make a case of blanks alone visible in a failure.
  for (const Case& c : cases) EXPECT_EQ(words_of(c.value), c.words) << '"' << c.value << '"';
}

}  // namespace
