#include "make_wrapper/emitted/compile_command.h"

namespace {

void append(std::vector<std::string>* words, const std::vector<std::string>& more) {
  words->insert(words->end(), more.begin(), more.end());
}

// The compiler: --cxx, else CXX, else the one the common code was built with.
std::vector<std::string> compiler_words(const CompileInputs& inputs,
                                        const CompileEnvironment& environment) {
  if (!inputs.cxx.empty()) return words_of(inputs.cxx);
  std::vector<std::string> words = words_of(environment.cxx);
  return words.empty() ? std::vector<std::string>{inputs.own_compiler} : words;
}

// The target that the compiler of the common code names at the start of its name, as
// "i686-w64-mingw32" in "i686-w64-mingw32-g++-posix".
std::string target_of(const std::string& own_compiler) {
  return own_compiler.substr(0, own_compiler.find("-g++"));
}

}  // namespace

std::vector<std::string> words_of(const std::string& value) {
  std::vector<std::string> words;
  std::string word;
  for (char c : value) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

CompileCommand compile_command(const CompileInputs& inputs, const WrapperFlags& flags,
                               const CompileEnvironment& environment) {
  bool windows = is_windows(inputs.arch);
  CompileCommand command;
  command.head = compiler_words(inputs, environment);
  append(&command.head, flags.compile);
  if (windows) append(&command.head, flags.windows_compile);
  append(&command.head, words_of(environment.cxxflags));
  // The part is data: its literals keep their bytes whatever character set CXXFLAGS name for
  // the program's text.
  command.head.push_back("-fexec-charset=UTF-8");
  command.tail = inputs.objects;
  append(&command.tail, flags.link);
  // Nothing in the wrapper refers to its settings by name: it finds them by their section.
  command.tail.push_back("-Wl,--require-defined=qn_settings");
  if (windows) append(&command.tail, flags.windows_link);
  // A GUI program's wrapper is one too: started, it opens no console that the program would not.
  // It keeps the console program's start-up, with which the runtime reports its own errors on
  // standard error rather than in a window of its own.
  if (windows && inputs.subsystem == Subsystem::windows) {
    command.tail.push_back("-Wl,--subsystem,windows");
    command.tail.push_back("-Wl,--entry," + std::string(facts_of(inputs.arch).symbol_prefix) +
                           "mainCRTStartup");
  }
  if (windows && environment.source_date_epoch.empty()) {
    append(&command.tail, flags.windows_undated_link);
  }
  append(&command.tail, words_of(environment.ldflags));
  return command;
}

std::vector<std::string> compiler_origin(const CompileInputs& inputs,
                                         const CompileEnvironment& environment) {
  if (!inputs.cxx.empty()) return {"the compiler came from --cxx"};
  std::vector<std::string> words = words_of(environment.cxx);
  if (words.empty()) {
    return {"the compiler is make-wrapper's own, the one the wrappers' common code was built with"};
  }
  std::vector<std::string> origin = {"the compiler came from CXX"};
  std::string target = target_of(inputs.own_compiler);
  bool names_target = false;
  for (const std::string& word : words)
    names_target = names_target || word.find(target) != std::string::npos;
  if (is_windows(inputs.arch) && !names_target) {
    origin.push_back("CXX (" + environment.cxx + ") names no compiler for " + target +
                     ", perhaps one for this machine exported for another build: unset CXX for "
                     "make-wrapper's own compiler, or give one with --cxx");
  }
  return origin;
}
