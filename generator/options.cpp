/*
 * Turns the command line into a Request, answering with an empty string on success or with one
 * message for the first problem met. parse_command_line walks the arguments once and hands each
 * name and value to take_value, which stores them. Required settings, defaults that depend on
 * other settings and the checks of names wait until the walk is over, so the order of the options
 * does not matter to them. Help and version end the walk at once and skip those checks. Fields
 * that no option or default touches keep what the Request came with.
 */
#include "generator/options.h"

#include <map>

#include "generator/program_subsystem.h"
#include "generator/windows_names.h"

namespace {

// take_value needs a branch for each name listed here: a name it does not know falls through to
// its empty result, and the value would be lost without a message.
const char* const value_options[] = {
    "--program-name", "--target-program",  "--lib-dir", "--exe-dir", "--deplib",
    "--drive",        "--quarnel-version", "--sed",     "--arch",    "--cxx",
    "--subsystem",    "--output",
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

// Sets what the option name says to value; an empty string, or what is wrong.
std::string take_value(const std::string& name, const std::string& value, Request* request,
                       bool* target_given) {
  WrapperSettings& s = request->settings;
  if (name == "--program-name") {
    s.program_name = value;
  } else if (name == "--target-program") {
    // The flag records that the option was given, whatever its value, so an explicit empty value
    // is not replaced by the default and goes on to settings_problem as it stands.
    s.target_program = value;
    *target_given = true;
  } else if (name == "--lib-dir") {
    // The repeat is refused here rather than by the general check, because this message also
    // points to --exe-dir as the way to add directories.
    if (!s.lib_dir.empty()) {
      return "--lib-dir is given twice ('" + s.lib_dir + "', then '" + value +
             "'): the library search list is one directory; give further directories of the "
             "executable search list with --exe-dir, which may be given as often as needed";
    }
    s.lib_dir = value;
  } else if (name == "--exe-dir") {
    s.exe_dirs.push_back(value);
  } else if (name == "--deplib") {
    s.deplibs.push_back(value);
  } else if (name == "--drive") {
    s.drive = value;
  } else if (name == "--quarnel-version") {
    s.quarnel_version = value;
  } else if (name == "--sed") {
    s.sed = value;
  } else if (name == "--arch") {
    request->arch = value;
  } else if (name == "--cxx") {
    request->cxx = value;
  } else if (name == "--subsystem") {
    // Tested before it is stored, so a refused value never reaches the Request.
    if (value != console_subsystem && value != windows_subsystem) {
      return "--subsystem must be console or windows: '" + value + "'";
    }
    request->subsystem = value;
  } else if (name == "--output") {
    request->output = value;
  }
  return "";
}

// The options that give one value, which a second would silently override.
bool takes_one_value(const std::string& name) {
  // --exe-dir and --deplib add to lists, so repeats are welcome. --lib-dir is left out only
  // because take_value refuses its second value with a message of its own.
  return name != "--exe-dir" && name != "--deplib" && name != "--lib-dir";
}

// Both the whole answer to an empty command line and the first line of usage_text.
const char usage_line[] =
    "usage: make-wrapper --program-name NAME --lib-dir DIR --output FILE [options]";

}  // namespace

std::string parse_command_line(const std::vector<std::string>& args, Request* request) {
  if (args.empty()) return usage_line;
  bool target_given = false;
  std::map<std::string, std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    size_t equals = arg.find('=');
    // Without an equals sign the position is npos and the whole argument is the name. Only the
    // first one splits: --exe-dir=/a=b gives the name --exe-dir and the value /a=b.
    std::string name = arg.substr(0, equals);
    bool value_attached = equals != std::string::npos;
    // Arguments after this one are not looked at, but a mistake in an earlier one has already been
    // returned. A --help that follows an option awaiting a value is taken as that value and never
    // gets here.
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
      // Both ways end in failure; the leading dash only chooses the message.
      if (!arg.starts_with("-"))
        return "unexpected argument '" + arg + "': every setting is an option";
      return "unknown option '" + arg + "'";
    }
    std::string value;
    if (value_attached) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken even when it starts with a dash, and the increment keeps the
      // loop from reading it again as an option.
      value = args[++i];
    } else {
      return name + " needs a value";
    }
    // Must come before the value is recorded below, or every option would look like a repeat of
    // itself.
    if (takes_one_value(name) && given.contains(name)) {
      return name + " is given twice ('" + given[name] + "', then '" + value + "'): give it once";
    }
    given[name] = value;
    if (std::string problem = take_value(name, value, request, &target_given); !problem.empty()) {
      return problem;
    }
  }
  WrapperSettings& s = request->settings;
  // An option given with an empty value counts as missing here, just like one not given.
  if (s.program_name.empty()) return "--program-name is required";
  if (s.lib_dir.empty()) return "--lib-dir is required";
  if (request->output.empty()) return "--output is required";
  // Relies on the check of the program name above; with an empty name the default would be a bare
  // ".exe".
  if (!target_given) s.target_program = s.program_name + ".exe";
  if (s.exe_dirs.empty()) s.exe_dirs.push_back(s.lib_dir);
  if (std::string problem = utf8_option_problem("--output", request->output); !problem.empty()) {
    return problem;
  }
  // With no slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
  // "/b/demo.exe" gives "demo.exe".
  std::string output_name = request->output.substr(request->output.rfind('/') + 1);
  if (std::string problem = windows_name_problem("--output's file name", output_name);
      !problem.empty()) {
    return problem;
  }
  // Comes last so that it judges the settings with their defaults filled in.
  return settings_problem(s);
}

// carried goes into the --arch entry as it stands, so the caller does the formatting of that list.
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
         "  --lib-dir DIR            the build tree's library output directory, an absolute POSIX\n"
         "                           path: the library search list, one directory\n"
         "  --exe-dir DIR            a directory of the executable search list; repeatable, in\n"
         "                           order (default: the library directory alone)\n"
         "  --deplib PATH            an uninstalled library the program depends on; repeatable\n"
         "  --drive X:               the Windows drive where / lies (default Z:, as under Wine)\n"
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
