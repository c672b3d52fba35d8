#include "make_wrapper/tool.h"

#include <stdio.h>

#include <map>
#include <optional>
#include <string_view>

#include "make_wrapper/command_line/argument_lists.h"
#include "make_wrapper/command_line/report.h"
#include "make_wrapper/emitted/compile_command.h"
#include "make_wrapper/emitted/script_filling.h"
#include "make_wrapper/emitted/wrapper_part.h"
#include "make_wrapper/files/making.h"
#include "make_wrapper/files/tool_layout.h"
#include "make_wrapper/image/pe_image.h"
#include "make_wrapper/image/program_subsystem.h"
#include "make_wrapper/image/settings_blob.h"
#include "make_wrapper/image/stamping.h"
#include "make_wrapper/settings/build_checks.h"
#include "make_wrapper/system/tool_host.h"

namespace {

// A directory as the system names it: absolute, its links resolved, spelled as on disk, into
// *absolute; once a run for each directory, which the wrappers of a run share and ask for
// several times each, a system call for every component of the path. A failure when the system
// cannot place it.
Problem absolute_directory(const std::string& dir, std::string* absolute) {
  struct Resolved {
    std::string path;
    std::error_code error;
  };
  static std::map<std::string, Resolved> resolved;
  auto [at, added] = resolved.try_emplace(dir);
  if (added) at->second.error = tool_host::resolved_path(dir, &at->second.path);
  if (at->second.error) return failure("cannot resolve the directory " + dir, at->second.error);
  *absolute = at->second.path;
  return {};
}

// Why the wrapper cannot be written to output, if it cannot.
Problem output_problem(const std::string& output) {
  std::string dir = directory_of(output);
  if (tool_host::kind_behind(dir) != tool_host::FileKind::directory) {
    return failure("the output directory " + dir + " does not exist");
  }
  if (tool_host::kind_behind(output) == tool_host::FileKind::directory) {
    return failure("the output " + output + " is a directory");
  }
  if (!tool_host::may_write_in(dir)) return failure("cannot write to the output directory " + dir);
  return {};
}

// A wrapper made in .libs would stand among the programs and the wrappers' sources, and could
// replace the very program it starts. The system says whether the output's directory is the
// .libs of the directory above it, however the output spells it: in another case, by a short
// name, through a link or "..".
Problem libs_output_problem(const std::string& output, const std::string& given) {
  std::string dir;
  if (Problem problem = absolute_directory(directory_of(output), &dir)) return problem;
  if (!tool_host::same_file(dir, path_below(directory_of(dir), ".libs"))) return {};
  return usage_error(
      "--output must not name a file in .libs, where the programs and the wrappers' sources "
      "are: '" +
      given + "'");
}

CompileEnvironment compile_environment() {
  using tool_host::variable;
  return {variable("CXX"), variable("CXXFLAGS"), variable("LDFLAGS"),
          variable("SOURCE_DATE_EPOCH")};
}

WrapperJob job_for(const Request& request, const std::string& blob) {
  WrapperJob job;
  job.output = request.output;
  job.source =
      path_below(directory_of(request.output), wrapper_source_path(request.settings.program_name));
  job.part_text = wrapper_part_definitions(blob);
  return job;
}

// The wrapper compiled: its part, and the prebuilt common code it is linked with.
void add_compile_command(const Request& request, Arch arch, Subsystem subsystem, WrapperJob* job) {
  std::vector<std::string> objects = prebuilt_objects(arch);
  CompileInputs inputs = {arch, built_compiler(arch), request.cxx, subsystem, objects};
  CompileCommand command = compile_command(inputs, wrapper_flags, compile_environment());
  job->compile_head = command.head;
  job->compile_tail = command.tail;
  job->compiler_origin = compiler_origin(inputs, compile_environment());
}

// The wrapper stamped: the architecture's template with the settings in a section of their own.
Problem stamped_job(Arch arch, const std::string& blob, Subsystem subsystem, WrapperJob* job) {
  if (blob.size() > section_size_limit) {
    return failure("the wrapper's settings and script take " + std::to_string(blob.size()) +
                   " bytes, more than the " + std::to_string(section_size_limit) +
                   " a stamped wrapper carries; --compile makes it with the compiler");
  }
  uint32_t time_stamp = 0;
  std::string epoch = compile_environment().source_date_epoch;
  if (Problem problem = header_time_stamp(epoch, &time_stamp)) return problem;
  std::string path = wrapper_template_path(arch);
  // Read once a run: the wrappers of one run share their architecture's template.
  static std::string template_path;
  static std::string template_image;
  if (template_path != path) {
    template_path.clear();
    if (std::error_code error = tool_host::read_regular_file(path, &template_image)) {
      return failure(path + ": cannot read the wrapper template", error);
    }
    template_path = path;
  }
  // A template of the other architecture, copied over this one, would make wrappers that start
  // nothing where the programs are of --arch's kind.
  if (std::optional<unsigned> machine = pe_machine(template_image);
      machine && *machine != facts_of(arch).machine) {
    return failure(path + ": it is a template for " + machine_name(*machine) + ", not for --arch " +
                   arch_name(arch));
  }
  if (Problem problem = stamped_wrapper(template_image, blob, subsystem, time_stamp, &job->image)) {
    return failure(path + ": " + problem.message);
  }
  return {};
}

// Both forms of the made wrapper's directory. The wrapper finds its own file when it runs, so a
// directory that the mapping does not reach stops nothing: it is said, and the other form than
// this host's own left empty.
PathForms output_directory_forms(const FormSource& source, const std::string& dir) {
  PathForms forms;
  if (Problem problem = forms_of(source, dir, &forms)) {
    report_warning("the wrapper's directory " + problem.message + ": " +
                   (tool_host::native_paths_are_windows ? "its script" : "Windows") +
                   " may not reach it there");
    forms = tool_host::native_paths_are_windows ? PathForms{"", dir} : PathForms{dir, ""};
  }
  return forms;
}

// The forms of the path below dir that rest ("a/b", "/" between components) names.
PathForms below(const PathForms& dir, const std::string& rest) {
  PathForms path = dir;
  if (!path.posix.empty()) {
    if (!path.posix.ends_with('/')) path.posix += '/';
    path.posix += rest;
  }
  if (!path.windows.empty()) {
    if (!path.windows.ends_with('\\')) path.windows += '\\';
    for (char c : rest) path.windows += c == '/' ? '\\' : c;
  }
  return path;
}

// --subsystem's kind, else the program's own, when it is there to read; a console program's
// wrapper otherwise.
Subsystem wrapper_subsystem(const Request& request, const PathForms& program) {
  if (request.subsystem) return *request.subsystem;
  return program_subsystem(native_form(program)).value_or(Subsystem::console);
}

// The first of roots that holds path in both forms, or null.
const PathForms* root_holding(const std::vector<PathForms>& roots, const PathForms& path) {
  for (const PathForms& root : roots) {
    if (lies_in_tree(root.windows, path.windows) && lies_in_tree(root.posix, path.posix)) {
      return &root;
    }
  }
  return nullptr;
}

// For a tree that may move: the wrapper's directory as made and the place of each directory of
// the lists that lies in the tree. The wrapper's directory is named as the system names it, its
// links resolved, so the tree's top counts as given and so resolved; the output must lie in it.
Problem place_in_tree(const Request& request, WrapperSettings* s) {
  const PathForms& given = *request.tree_root;
  std::string output_dir, given_dir;
  if (Problem problem = absolute_directory(directory_of(request.output), &output_dir)) {
    return problem;
  }
  if (Problem problem = absolute_directory(native_form(given), &given_dir)) return problem;
  PathForms dir = output_directory_forms(request.path_forms, output_dir);
  std::vector<PathForms> roots = {given};
  PathForms resolved;
  if (!forms_of(request.path_forms, given_dir, &resolved)) roots.push_back(resolved);
  if (dir.windows.empty() || dir.posix.empty() || root_holding(roots, dir) == nullptr) {
    return usage_error("--tree-root must hold the output: '" + native_form(given) +
                       "' does not hold '" + native_form(dir) + "'");
  }
  const PathForms& wrapper_root = *root_holding(roots, dir);
  Problem problem;  // the first directory of the tree that names "." or ".."
  auto place = [&](const char* option, const PathForms& list_dir) -> std::optional<TreePlace> {
    const PathForms* root = root_holding(roots, list_dir);
    if (root == nullptr) return std::nullopt;
    for (const std::string& form : {list_dir.posix, list_dir.windows}) {
      if (!problem) problem = tree_component_problem(option, form);
    }
    return tree_place(wrapper_root, dir, *root, list_dir);
  };
  s->lib_place = place("--lib-dir", s->lib_dir);
  s->exe_places.clear();
  for (const PathForms& exe_dir : s->exe_dirs) s->exe_places.push_back(place("--exe-dir", exe_dir));
  if (problem) return problem;
  s->tree_wrapper_dir = dir.windows.ends_with('\\') ? dir.windows : dir.windows + "\\";
  return {};
}

// Checks the request and makes its wrapper ready to write in *job, with its settings s as
// begin gave them; nothing is written.
Problem prepare(const Request& request, Arch arch, const WrapperSettings& s, WrapperJob* job) {
  if (prebuilt_objects(arch).empty()) return no_prebuilt_code_problem(arch);
  if (Problem problem = libs_output_problem(request.output, request.output_given)) return problem;
  if (Problem problem = output_problem(request.output)) return problem;
  std::string output_dir;
  if (Problem problem = absolute_directory(directory_of(request.output), &output_dir)) {
    return problem;
  }
  PathForms dir = output_directory_forms(request.path_forms, output_dir);
  PathForms wrapper = below(dir, file_name_of(request.output));
  PathForms program = below(dir, ".libs/" + s.target_program);
  for (const std::string& warning : build_warnings(s, wrapper, program)) {
    report_warning(warning);
  }
  if (is_windows(arch)) {
    if (std::optional<std::string> warning = wrapper_name_warning(file_name_of(request.output))) {
      report_warning(*warning);
    }
    if (std::optional<std::string> warning = program_arch_warning(native_form(program), arch)) {
      report_warning(*warning);
    }
  }
  Subsystem subsystem = wrapper_subsystem(request, program);
  std::string blob = settings_blob(s);
  *job = job_for(request, blob);
  // The shared code, some 98 KB, is written from where the tool carries it.
  job->common_text = common_source(facts_of(arch).runtime);
  // The host's stand-in wrapper is a program of this machine, which no PE template can make.
  bool stamped = !request.compile && is_windows(arch);
  if (!stamped) {
    add_compile_command(request, arch, subsystem, job);
    return {};
  }
  return stamped_job(arch, blob, subsystem, job);
}

// The request's architecture into *arch, its settings into *s, placed in its tree when it has
// one, and its script checked; *done when that is all the request asks for, a script alone, or
// it cannot go on.
Problem begin(const Request& request, std::span<const Arch> archs, Arch* arch, WrapperSettings* s,
              bool* done) {
  *done = true;
  std::optional<Arch> named = find_arch(request.arch, archs);
  if (!named) {
    return usage_error("--arch must be " + offered_arch_names() + ": '" + request.arch + "'");
  }
  *arch = *named;
  *s = request.settings;
  if (request.tree_root) {
    if (Problem problem = place_in_tree(request, s)) return problem;
  }
  if (request.action == Action::script_only) {
    std::string script;
    if (Problem problem = fill_script_template(script_template(), *s, &script)) return problem;
    return write_file_in_place(request.output, script);
  }
  if (Problem problem = filled_script_problem(script_template(), *s)) return problem;
  *done = false;
  return {};
}

Problem make(const Request& request, std::span<const Arch> archs) {
  Arch arch = default_arch;
  WrapperSettings s;
  bool done = false;
  if (Problem begun = begin(request, archs, &arch, &s, &done); done) return begun;
  WrapperJob job;
  if (Problem refused = prepare(request, arch, s, &job)) return refused;
  return make_wrapper_files(job);
}

// The problem of the number-th of count wrappers, which names the wrapper, output when known.
Problem of_wrapper(Problem problem, size_t number, size_t count, const std::string& output) {
  std::string which = "wrapper " + std::to_string(number) + " of " + std::to_string(count);
  if (!output.empty()) which += " (" + output + ")";
  problem.message = which + ": " + problem.message;
  return problem;
}

// The absolute path of path into *absolute: the system's name for the directory it is in, and
// its file name.
Problem absolute_file(const std::string& path, std::string* absolute) {
  std::string dir;
  if (Problem problem = absolute_directory(directory_of(path), &dir)) return problem;
  *absolute = path_below(dir, file_name_of(path));
  return {};
}

// Two of the jobs that would write one file, named; none when there are not.
Problem shared_file_problem(const std::vector<WrapperJob>& jobs) {
  std::vector<std::string> files;
  for (const WrapperJob& job : jobs) {
    for (const std::string& path : {job.output, job.source}) {
      std::string file;
      if (Problem problem = absolute_file(path, &file)) return problem;
      for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] != file) continue;
        return usage_error("wrappers " + std::to_string(i / 2 + 1) + " and " +
                           std::to_string(files.size() / 2 + 1) + " both write " + file +
                           ": each wrapper of a run needs an --output and a --program-name of "
                           "its own in its directory");
      }
      files.push_back(file);
    }
  }
  return {};
}

// Several wrappers in one run: every one checked and ready before any is written, then each
// written, its pair moved into place as a run of its own moves it.
Problem make_all(const std::vector<Request>& requests, std::span<const Arch> archs) {
  size_t count = requests.size();
  std::vector<WrapperJob> jobs(count);
  for (size_t i = 0; i < count; ++i) {
    const Request& request = requests[i];
    if (request.action != Action::make) {
      return of_wrapper(usage_error("--help, --version and a script alone are options of a run "
                                    "with one wrapper, not of a list of them"),
                        i + 1, count, "");
    }
    Arch arch = default_arch;
    WrapperSettings s;
    bool done = false;
    Problem refused = begin(request, archs, &arch, &s, &done);
    if (!done) refused = prepare(request, arch, s, &jobs[i]);
    if (refused) return of_wrapper(refused, i + 1, count, request.output);
  }
  if (Problem shared = shared_file_problem(jobs)) return shared;
  for (size_t i = 0; i < count; ++i) {
    if (Problem failed = make_wrapper_files(jobs[i])) {
      return of_wrapper(failed, i + 1, count, requests[i].output);
    }
  }
  return {};
}

}  // namespace

int run_request(const Request& request, std::span<const Arch> archs) {
  if (request.action == Action::help) {
    fputs(usage_text(offered_arch_names(default_arch), carried_arch_names()).c_str(), stdout);
    return 0;
  }
  if (request.action == Action::version) {
    printf("make-wrapper (quarnel-wrapper) %s\n", tool_version);
    return 0;
  }
  return report(make(request, archs));
}

int run_make_wrapper(const std::vector<std::string>& args, std::span<const Arch> archs,
                     bool script_only) {
  clean_up_when_cut_off();
  std::vector<std::string> expanded;
  if (Problem refused = expand_argument_files(args, &expanded)) return report(refused);
  std::vector<std::vector<std::string>> wrappers = wrappers_of(expanded);
  HostFacts host = facts_of_this_host();
  // The wrappers of a run mostly name the same directories, each resolved once.
  host.forms_memo = std::make_shared<FormsMemo>();
  std::vector<Request> requests(wrappers.size());
  for (size_t i = 0; i < wrappers.size(); ++i) {
    if (Problem refused = parse_command_line(wrappers[i], host, &requests[i])) {
      return report(wrappers.size() == 1 ? refused
                                         : of_wrapper(refused, i + 1, wrappers.size(), ""));
    }
    if (script_only && requests[i].action == Action::make) {
      requests[i].action = Action::script_only;
    }
  }
  if (requests.size() == 1) return run_request(requests[0], archs);
  return report(make_all(requests, archs));
}
