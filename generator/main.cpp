// make-wrapper: makes the wrapper executable that starts one program from the .libs directory
// beside it. See --help.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "generator/build_checks.h"
#include "generator/making.h"
#include "generator/options.h"
#include "generator/program_subsystem.h"
#include "generator/tool_layout.h"
#include "generator/wrapper_source.h"

namespace {

int usage_error(const std::string& message) {
  fprintf(stderr, "make-wrapper: %s (see --help)\n", message.c_str());
  return 2;
}

// The output's directory, made absolute with its links resolved, as the system will name it.
std::string absolute_directory(const std::string& dir) {
  char resolved[PATH_MAX];
  return realpath(dir.c_str(), resolved) != nullptr ? resolved : dir;
}

// An empty string when the wrapper can be written to output, otherwise why not.
std::string output_problem(const std::string& output) {
  std::string dir = directory_of(output);
  struct stat status;
  if (stat(dir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return "the output directory " + dir + " does not exist";
  }
  if (stat(output.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return "the output " + output + " is a directory";
  }
  if (access(dir.c_str(), W_OK) != 0) return "cannot write to the output directory " + dir;
  return "";
}

// The compiler: --cxx, else CXX, else the one the common code was built with.
std::vector<std::string> compiler_words(const Request& request, const ArchSpec& arch) {
  if (!request.cxx.empty()) return {request.cxx};
  std::vector<std::string> words = words_of_variable("CXX");
  return words.empty() ? std::vector<std::string>{arch.compiler} : words;
}

void append(std::vector<std::string>* words, const std::vector<std::string>& more) {
  words->insert(words->end(), more.begin(), more.end());
}

WrapperJob job_for(const Request& request, const ArchSpec& arch, const std::string& script,
                   const std::vector<std::string>& objects, const std::string& subsystem) {
  const WrapperSettings& s = request.settings;
  bool windows = std::string(arch.runtime) == "windows";
  WrapperJob job;
  job.output = request.output;
  job.source = directory_of(request.output) + "/.libs/qn-" + s.program_name + ".cpp";
  job.part_text = part_preamble() + wrapper_part_definitions(s, script);
  job.source_text = common_source(arch.runtime) + job.part_text;

  job.compile_head = compiler_words(request, arch);
  append(&job.compile_head, wrapper_compile_flags);
  if (windows) append(&job.compile_head, windows_compile_flags);
  append(&job.compile_head, words_of_variable("CXXFLAGS"));
  job.compile_tail = objects;
  append(&job.compile_tail, wrapper_link_flags);
  if (windows) append(&job.compile_tail, windows_link_flags);
  // A GUI program's wrapper is one too: started, it opens no console that the program would not.
  // It keeps the console program's start-up, with which the runtime reports its own errors on
  // standard error rather than in a window of its own.
  if (windows && subsystem == windows_subsystem) {
    job.compile_tail.push_back("-Wl,--subsystem,windows");
    job.compile_tail.push_back("-Wl,--entry," + std::string(arch.symbol_prefix) + "mainCRTStartup");
  }
  // The linker puts the time of the link in the header unless told not to; it takes
  // SOURCE_DATE_EPOCH for that time when it is set.
  const char* epoch = getenv("SOURCE_DATE_EPOCH");
  if (windows && (epoch == nullptr || epoch[0] == '\0')) {
    job.compile_tail.push_back("-Wl,--no-insert-timestamp");
  }
  append(&job.compile_tail, words_of_variable("LDFLAGS"));
  return job;
}

int make(const Request& request) {
  const WrapperSettings& s = request.settings;
  const ArchSpec* arch = find_arch(request.arch);
  if (arch == nullptr) {
    return usage_error("--arch must be " + offered_arch_names() + ": '" + request.arch + "'");
  }
  std::string problem;
  std::string script = fill_script_template(script_template(), s, &problem);
  if (!problem.empty()) return report_failure(problem);
  if (request.action == Action::script_only) return write_file_in_place(request.output, script);

  std::vector<std::string> objects = prebuilt_objects(*arch);
  if (objects.empty()) {
    return report_failure(
        "this installation carries no prebuilt code for --arch " + request.arch + " (in " +
        prebuilt_dir() + "/" + request.arch + "): its compiler, " + arch->compiler +
        ", was missing when make-wrapper was built; install it and build make-wrapper again");
  }
  if (std::string problem = output_problem(request.output); !problem.empty()) {
    return report_failure(problem);
  }
  std::string dir = absolute_directory(directory_of(request.output));
  std::string wrapper_path = dir + "/" + file_name_of(request.output);
  std::string program_path = dir + "/.libs/" + s.target_program;
  for (const std::string& warning : build_warnings(s, wrapper_path, program_path)) {
    fprintf(stderr, "make-wrapper: warning: %s\n", warning.c_str());
  }
  // The program's own kind, when it is there to read; a console program's wrapper otherwise.
  std::string subsystem = request.subsystem;
  if (subsystem.empty()) subsystem = program_subsystem(program_path);
  return make_wrapper_files(job_for(request, *arch, script, objects, subsystem));
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::string problem = parse_command_line(args, &request); !problem.empty()) {
    return usage_error(problem);
  }
  if (request.action == Action::help) {
    fputs(usage_text(carried_arch_names()).c_str(), stdout);
    return 0;
  }
  if (request.action == Action::version) {
    printf("make-wrapper (quarnel-wrapper) %s\n", tool_version);
    return 0;
  }
  return make(request);
}
