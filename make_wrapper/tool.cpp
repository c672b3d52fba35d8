#include "make_wrapper/tool.h"

#include <stdio.h>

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

// A directory as the system names it: absolute, its links resolved, spelled as on disk.
std::string absolute_directory(const std::string& dir) { return tool_host::resolved_path(dir); }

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
  std::string dir = absolute_directory(directory_of(output));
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
void add_compile_command(const Request& request, const Architecture& arch, Subsystem subsystem,
                         WrapperJob* job) {
  std::vector<std::string> objects = prebuilt_objects(arch);
  CompileInputs inputs = {arch, request.cxx, subsystem, objects};
  CompileCommand command = compile_command(inputs, wrapper_flags, compile_environment());
  job->compile_head = command.head;
  job->compile_tail = command.tail;
  job->compiler_origin = compiler_origin(inputs, compile_environment());
}

// The wrapper stamped: the architecture's template with the settings in a section of their own.
Problem stamped_job(const Architecture& arch, const std::string& blob, Subsystem subsystem,
                    WrapperJob* job) {
  if (blob.size() > section_size_limit) {
    return failure("the wrapper's settings and script take " + std::to_string(blob.size()) +
                   " bytes, more than the " + std::to_string(section_size_limit) +
                   " a stamped wrapper carries; --compile makes it with the compiler");
  }
  uint32_t time_stamp = 0;
  std::string epoch = compile_environment().source_date_epoch;
  if (!header_time_stamp(epoch, &time_stamp)) {
    return failure(
        "SOURCE_DATE_EPOCH must be a number of seconds since 1970 that fits in 32 "
        "bits: '" +
        epoch + "'");
  }
  std::string path = wrapper_template_path(arch);
  std::string template_image;
  if (std::error_code error = tool_host::read_regular_file(path, &template_image)) {
    return failure(path + ": cannot read the wrapper template", error);
  }
  // A template of the other architecture, copied over this one, would make wrappers that start
  // nothing where the programs are of --arch's kind.
  if (std::string machine = pe_machine(template_image); !machine.empty() && machine != arch.name) {
    return failure(path + ": it is a template for " + machine + ", not for --arch " + arch.name);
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
  std::string problem;
  if (!forms_of(source, dir, &forms, &problem)) {
    report_warning("the wrapper's directory " + problem + ": " +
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
  return subsystem_named(program_subsystem(native_form(program))).value_or(Subsystem::console);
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
std::string place_in_tree(const Request& request, WrapperSettings* s) {
  const PathForms& given = *request.tree_root;
  PathForms dir =
      output_directory_forms(request.path_forms, absolute_directory(directory_of(request.output)));
  std::vector<PathForms> roots = {given};
  PathForms resolved;
  std::string ignored;
  if (forms_of(request.path_forms, absolute_directory(native_form(given)), &resolved, &ignored)) {
    roots.push_back(resolved);
  }
  if (dir.windows.empty() || dir.posix.empty() || root_holding(roots, dir) == nullptr) {
    return "--tree-root must hold the output: '" + native_form(given) + "' does not hold '" +
           native_form(dir) + "'";
  }
  const PathForms& wrapper_root = *root_holding(roots, dir);
  std::string problem;  // the first directory of the tree that names "." or ".."
  auto place = [&](const char* option, const PathForms& list_dir) -> std::optional<TreePlace> {
    const PathForms* root = root_holding(roots, list_dir);
    if (root == nullptr) return std::nullopt;
    for (const std::string& form : {list_dir.posix, list_dir.windows}) {
      if (problem.empty()) problem = tree_component_problem(option, form);
    }
    return tree_place(wrapper_root, dir, *root, list_dir);
  };
  s->lib_place = place("--lib-dir", s->lib_dir);
  s->exe_places.clear();
  for (const PathForms& exe_dir : s->exe_dirs) s->exe_places.push_back(place("--exe-dir", exe_dir));
  if (!problem.empty()) return problem;
  s->tree_wrapper_dir = dir.windows.ends_with('\\') ? dir.windows : dir.windows + "\\";
  return "";
}

Problem make(const Request& request, std::span<const Architecture> archs) {
  const Architecture* arch = find_arch(request.arch, archs);
  if (arch == nullptr) {
    return usage_error("--arch must be " + offered_arch_names() + ": '" + request.arch + "'");
  }
  WrapperSettings s = request.settings;
  if (request.tree_root) {
    if (std::string problem = place_in_tree(request, &s); !problem.empty()) {
      return usage_error(problem);
    }
  }
  std::string script;
  if (Problem problem = fill_script_template(script_template(), s, &script)) return problem;
  if (request.action == Action::script_only) {
    return write_file_in_place(request.output, script);
  }

  if (prebuilt_objects(*arch).empty()) return failure(no_prebuilt_code_problem(*arch));
  if (Problem problem = libs_output_problem(request.output, request.output_given)) return problem;
  if (Problem problem = output_problem(request.output)) return problem;
  PathForms dir =
      output_directory_forms(request.path_forms, absolute_directory(directory_of(request.output)));
  PathForms wrapper = below(dir, file_name_of(request.output));
  PathForms program = below(dir, ".libs/" + s.target_program);
  for (const std::string& warning : build_warnings(s, wrapper, program)) {
    report_warning(warning);
  }
  if (is_windows(*arch)) {
    if (std::string warning = wrapper_name_warning(file_name_of(request.output));
        !warning.empty()) {
      report_warning(warning);
    }
    if (std::string warning = program_arch_warning(native_form(program), arch->name);
        !warning.empty()) {
      report_warning(warning);
    }
  }
  Subsystem subsystem = wrapper_subsystem(request, program);
  std::string blob = settings_blob(s);
  WrapperJob job = job_for(request, blob);
  job.source_text = common_source(arch->runtime) + job.part_text;
  // The host's stand-in wrapper is a program of this machine, which no PE template can make.
  bool stamped = !request.compile && is_windows(*arch);
  if (!stamped) {
    add_compile_command(request, *arch, subsystem, &job);
  } else if (Problem refused = stamped_job(*arch, blob, subsystem, &job)) {
    return refused;
  }
  return make_wrapper_files(job);
}

}  // namespace

int run_request(const Request& request, std::span<const Architecture> archs) {
  if (request.action == Action::help) {
    fputs(usage_text(carried_arch_names()).c_str(), stdout);
    return 0;
  }
  if (request.action == Action::version) {
    printf("make-wrapper (quarnel-wrapper) %s\n", tool_version);
    return 0;
  }
  return report(make(request, archs));
}

int run_make_wrapper(const std::vector<std::string>& args, std::span<const Architecture> archs) {
  clean_up_when_cut_off();
  Request request;
  if (std::string problem = parse_command_line(args, facts_of_this_host(), &request);
      !problem.empty()) {
    return report(usage_error(problem));
  }
  return run_request(request, archs);
}
