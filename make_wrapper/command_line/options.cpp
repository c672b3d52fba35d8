#include "make_wrapper/command_line/options.h"

#include <map>

#include "make_wrapper/command_line/nearest_name.h"
#include "make_wrapper/files/making.h"
#include "make_wrapper/image/program_subsystem.h"
#include "make_wrapper/path_forms/windows_names.h"

namespace {

const char* const value_options[] = {
    "--program-name", "--target-program", "--lib-dir",         "--exe-dir", "--deplib",
    "--drive",        "--path-map",       "--quarnel-version", "--sed",     "--arch",
    "--cxx",          "--subsystem",      "--output",
};

// Every option's name, for the one that a mistyped option was meant to be.
const char* const every_option[] = {
    "--program-name", "--target-program",  "--lib-dir", "--exe-dir", "--deplib", "--drive",
    "--path-map",     "--quarnel-version", "--sed",     "--arch",    "--cxx",    "--subsystem",
    "--output",       "--compile",         "--help",    "--version",
};

bool takes_value(const std::string& name) {
  for (const char* option : value_options) {
    if (name == option) return true;
  }
  return false;
}

// The action an option without a value asks for, or make when name is none of them.
Action flag_action(const std::string& name) {
  if (name == "--help" || name == "-h") return Action::help;
  if (name == "--version") return Action::version;
  return Action::make;
}

// What the command line gives that becomes settings only once the source of path forms is known.
struct Given {
  std::string lib_dir;
  std::vector<std::string> exe_dirs;
  std::vector<std::string> path_maps;
  std::string drive;
};

// Sets what the option name says to value; an empty string, or what is wrong.
std::string take_value(const std::string& name, const std::string& value, Request* request,
                       Given* given) {
  WrapperSettings& s = request->settings;
  if (name == "--program-name") {
    s.program_name = value;
  } else if (name == "--target-program") {
    s.target_program = value;
  } else if (name == "--lib-dir") {
    if (!given->lib_dir.empty()) {
      return "--lib-dir is given twice ('" + given->lib_dir + "', then '" + value +
             "'): the library search list is one directory; give further directories of the "
             "executable search list with --exe-dir, which may be given as often as needed";
    }
    given->lib_dir = value;
  } else if (name == "--exe-dir") {
    given->exe_dirs.push_back(value);
  } else if (name == "--deplib") {
    s.deplibs.push_back(value);
  } else if (name == "--drive") {
    given->drive = value;
  } else if (name == "--path-map") {
    given->path_maps.push_back(value);
  } else if (name == "--quarnel-version") {
    s.quarnel_version = value;
  } else if (name == "--sed") {
    s.sed = value;
  } else if (name == "--arch") {
    request->arch = value;
  } else if (name == "--cxx") {
    request->cxx = value;
  } else if (name == "--subsystem") {
    if (value != console_subsystem && value != windows_subsystem) {
      return "--subsystem must be console or windows: '" + value + "'";
    }
    request->subsystem = value;
  } else if (name == "--output") {
    request->output = value;
  }
  return "";
}

// Both forms of the directory given for option; an empty string, or what is wrong, naming both.
std::string take_forms(const FormSource& source, const std::string& option,
                       const std::string& given, PathForms* forms) {
  // Checked before the mapping reads it, and again in each form after.
  if (std::string problem = utf8_option_problem(option, given); !problem.empty()) return problem;
  std::string problem;
  return forms_of(source, given, forms, &problem) ? "" : option + " " + problem;
}

// Each directory of the command line, and a wrapper given in Windows form, in both forms.
std::string take_directories(const Given& given, const HostFacts& host, Request* request) {
  WrapperSettings& s = request->settings;
  std::string problem;
  if (!host_form_source(given.path_maps, given.drive, host, &request->path_forms, &problem)) {
    return problem;
  }
  const FormSource& source = request->path_forms;
  if (problem = take_forms(source, "--lib-dir", given.lib_dir, &s.lib_dir); !problem.empty()) {
    return problem;
  }
  for (const std::string& dir : given.exe_dirs) {
    if (problem = take_forms(source, "--exe-dir", dir, &s.exe_dirs.emplace_back());
        !problem.empty()) {
      return problem;
    }
  }
  if (s.exe_dirs.empty()) s.exe_dirs.push_back(s.lib_dir);
  // Written where its form for this host's files says; a relative path is that already.
  if (is_foreign_absolute(request->output)) {
    PathForms output;
    problem = take_forms(source, "--output", request->output, &output);
    request->output = native_form(output);
  }
  return problem;
}

// The options that give one value, which a second would silently override.
bool takes_one_value(const std::string& name) {
  return name != "--exe-dir" && name != "--deplib" && name != "--lib-dir" && name != "--path-map";
}

const char usage_line[] =
    "usage: make-wrapper --program-name NAME --lib-dir DIR --output FILE [options]";

}  // namespace

std::string parse_command_line(const std::vector<std::string>& args, const HostFacts& host,
                               Request* request) {
  if (args.empty()) return usage_line;
  Given given;
  std::map<std::string, std::string> values_given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    bool value_attached = equals != std::string::npos;
    if (Action action = flag_action(name); action != Action::make) {
      if (value_attached) return name + " takes no value: '" + arg + "'";
      request->action = action;
      return "";
    }
    if (name == "--compile") {
      if (value_attached) return name + " takes no value: '" + arg + "'";
      request->compile = true;
      continue;
    }
    if (!takes_value(name)) {
      if (!arg.starts_with("-"))
        return "unexpected argument '" + arg + "': every setting is an option";
      std::string meant = nearest_name(name, every_option);
      return "unknown option '" + arg + "'" +
             (meant.empty() ? "" : ": did you mean " + meant + "?");
    }
    std::string value;
    if (value_attached) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return name + " needs a value";
    }
    if (takes_one_value(name) && values_given.contains(name)) {
      return name + " is given twice ('" + values_given[name] + "', then '" + value +
             "'): give it once";
    }
    values_given[name] = value;
    if (std::string problem = take_value(name, value, request, &given); !problem.empty()) {
      return problem;
    }
  }
  WrapperSettings& s = request->settings;
  if (s.program_name.empty()) return "--program-name is required";
  if (given.lib_dir.empty()) return "--lib-dir is required";
  if (request->output.empty()) return "--output is required";
  if (!values_given.contains("--target-program")) s.target_program = s.program_name + ".exe";
  if (std::string problem = utf8_option_problem("--output", request->output); !problem.empty()) {
    return problem;
  }
  if (std::string problem = take_directories(given, host, request); !problem.empty()) {
    return problem;
  }
  std::string output_name = file_name_of(request->output);
  if (std::string problem = windows_name_problem("--output's file name", output_name);
      !problem.empty()) {
    return problem;
  }
  return settings_problem(s);
}

std::string usage_text(const std::string& carried) {
  return std::string(usage_line) +
         "\n"
         "\n"
         "Makes FILE, the wrapper that starts the program .libs/NAME.exe beside it with the\n"
         "build tree's library directories in front of PATH. The wrapper's one source file is\n"
         "written to .libs/qn-NAME.cpp beside FILE; every message of the wrapper names it and a\n"
         "line in it.\n"
         "\n"
         "  --program-name NAME      the program's name without .exe, e.g. demo_roster\n"
         "  --target-program FILE    the program's file inside .libs (default NAME.exe)\n"
         "  --lib-dir DIR            the build tree's library output directory, an absolute path:\n"
         "                           the library search list, one directory\n"
         "  --exe-dir DIR            a directory of the executable search list; repeatable, in\n"
         "                           order (default: the library directory alone)\n"
         "  --deplib PATH            an uninstalled library the program depends on; repeatable\n"
         "  --path-map POSIX=WINDOWS the directory POSIX is WINDOWS on Windows, and so is all\n"
         "                           beneath it; repeatable, the longest prefix wins\n"
         "  --drive X:               the Windows drive where / lies: --path-map /=X:\\\n"
         "  --quarnel-version V      the quarnel version that the wrapper's banner and script\n"
         "                           name (default 2.4.2)\n"
         "  --sed PATH               the stream editor the carried script calls\n"
         "                           (default /usr/bin/sed)\n"
         "  --arch ARCH              i686 (default) or x86_64; this installation carries: " +
         carried +
         "\n"
         "  --compile                compile and link the wrapper rather than stamp it\n"
         "  --cxx COMPILER           with --compile, the compiler that compiles and links the\n"
         "                           wrapper, split into words at blanks as CXX is (default:\n"
         "                           $CXX, else the one its common code was built with)\n"
         "  --subsystem KIND         console or windows (GUI): the kind of Windows program the\n"
         "                           wrapper is, which should be the program's (default: the\n"
         "                           subsystem of .libs/NAME.exe when it exists, else console)\n"
         "  --output FILE            the wrapper executable to write\n"
         "  --help, -h               this text\n"
         "  --version                make-wrapper's own version\n"
         "\n"
         "Every option takes its value as --option VALUE or --option=VALUE.\n"
         "\n"
         "Every directory, and FILE, may be given in POSIX form (/b/.libs) or Windows form\n"
         "(C:\\b\\.libs, c:/b/.libs, \\\\server\\share\\b\\.libs); the other form comes from the\n"
         "first of: --path-map and --drive when given; inside MSYS2 or Cygwin (MSYSTEM set, or\n"
         "the system's name Cygwin's or MSYS2's, and a cygpath on PATH), that cygpath; else the\n"
         "drives of the Wine prefix in WINEPREFIX (default ~/.wine), or Z: for / without one.\n"
         "A directory that none of them reaches is a usage error.\n"
         "\n"
         "Every wrapper is a prebuilt wrapper of its architecture, stamped with its own\n"
         "settings and script: no compiler runs. SOURCE_DATE_EPOCH, when set, is the time the\n"
         "wrapper's header carries; otherwise it carries none, and the same settings give the\n"
         "same bytes. With --compile, the code that every wrapper shares, compiled once when\n"
         "make-wrapper was built, is linked with the wrapper's settings and script, compiled\n"
         "for the run; CXXFLAGS are appended to that compile and LDFLAGS to the link, and\n"
         "neither reaches the shared code.\n"
         "\n"
         "Exit status: 0 when the wrapper is made, 1 when making it fails, 2 for a usage error.\n";
}
