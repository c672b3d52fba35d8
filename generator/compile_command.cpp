#include "generator/compile_command.h"

#include "generator/program_subsystem.h"

namespace {

void append(std::vector<std::string>* words, const std::vector<std::string>& more) {
  words->insert(words->end(), more.begin(), more.end());
}

// The compiler: --cxx, else CXX, else the one the common code was built with.
std::vector<std::string> compiler_words(const CompileInputs& inputs,
                                        const CompileEnvironment& environment) {
  if (!inputs.cxx.empty()) return {inputs.cxx};
  std::vector<std::string> words = words_of(environment.cxx);
  return words.empty() ? std::vector<std::string>{inputs.arch.compiler} : words;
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
  bool windows = std::string(inputs.arch.runtime) == "windows";
  CompileCommand command;
  command.head = compiler_words(inputs, environment);
  append(&command.head, flags.compile);
  if (windows) append(&command.head, flags.windows_compile);
  append(&command.head, words_of(environment.cxxflags));
  command.tail = inputs.objects;
  append(&command.tail, flags.link);
  if (windows) append(&command.tail, flags.windows_link);
  // A GUI program's wrapper is one too: started, it opens no console that the program would not.
  // It keeps the console program's start-up, with which the runtime reports its own errors on
  // standard error rather than in a window of its own.
  if (windows && inputs.subsystem == windows_subsystem) {
    command.tail.push_back("-Wl,--subsystem,windows");
    command.tail.push_back("-Wl,--entry," + std::string(inputs.arch.symbol_prefix) +
                           "mainCRTStartup");
  }
  if (windows && environment.source_date_epoch.empty()) {
    append(&command.tail, flags.windows_undated_link);
  }
  append(&command.tail, words_of(environment.ldflags));
  return command;
}
