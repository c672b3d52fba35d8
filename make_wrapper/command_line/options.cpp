#include "make_wrapper/command_line/options.h"

#include <string.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "make_wrapper/command_line/nearest_name.h"
#include "make_wrapper/files/making.h"
#include "make_wrapper/path_forms/windows_names.h"

namespace {

// What the command line gives that becomes settings only once the source of path forms is known.
struct Given {
  std::string lib_dir;
  std::vector<std::string> exe_dirs;
  std::vector<std::string> path_maps;
  std::string drive;
  std::optional<std::string> tree_root;
};

// Takes an option's value (empty for an option that takes none) into the request; none, or a
// usage error that says what is wrong with the value.
using OptionSetter = Problem (*)(const std::string& value, Request* request, Given* given);

// One option of make-wrapper's, the one place that says what it takes, what --help says of it and
// where its value goes. A new option is a new row, in the place where --help is to list it.
struct OptionRow {
  const char* name;             // --program-name
  const char* value = nullptr;  // what --help calls its value, NAME; null: it takes none
  bool repeats = false;         // may be given again, each value taken in turn
  // What a second value of an option that does not repeat gets said after "is given twice ('A',
  // then 'B'): "; null for "give it once".
  const char* once = nullptr;
  // What --help says of it, its lines apart by "\n"; @DEFAULT@ stands for default_value,
  // @OFFERED@ for the architectures offered to users and @CARRIED@ for those this installation
  // carries.
  const char* help;
  const char* default_value = nullptr;
  const char* alias = nullptr;  // another name of it, which --help shows after its own
  OptionSetter set;
};

const OptionRow option_table[] = {
    {.name = "--program-name",
     .value = "NAME",
     .help = "the program's name without .exe, e.g. demo_roster",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->settings.program_name = value;
           return Problem();
         }},
    {.name = "--target-program",
     .value = "FILE",
     .help = "the program's file inside .libs (default NAME.exe)",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->settings.target_program = value;
           return Problem();
         }},
    {.name = "--lib-dir",
     .value = "DIR",
     .once = "the library search list is one directory; give further directories of the "
             "executable search list with --exe-dir, which may be given as often as needed",
     .help = "the build tree's library output directory, an absolute path:\n"
             "the library search list, one directory",
     .set =
         [](const std::string& value, Request*, Given* given) {
           given->lib_dir = value;
           return Problem();
         }},
    {.name = "--exe-dir",
     .value = "DIR",
     .repeats = true,
     .help = "a directory of the executable search list; repeatable, in\n"
             "order (default: the library directory alone)",
     .set =
         [](const std::string& value, Request*, Given* given) {
           given->exe_dirs.push_back(value);
           return Problem();
         }},
    {.name = "--deplib",
     .value = "PATH",
     .repeats = true,
     .help = "an uninstalled library the program depends on; repeatable",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->settings.deplibs.push_back(value);
           return Problem();
         }},
    {.name = "--path-map",
     .value = "POSIX=WINDOWS",
     .repeats = true,
     .help = "the directory POSIX is WINDOWS on Windows, and so is all\n"
             "beneath it; repeatable, the longest prefix wins",
     .set =
         [](const std::string& value, Request*, Given* given) {
           given->path_maps.push_back(value);
           return Problem();
         }},
    {.name = "--drive",
     .value = "X:",
     .help = "the Windows drive where / lies: --path-map /=X:\\",
     .set =
         [](const std::string& value, Request*, Given* given) {
           given->drive = value;
           return Problem();
         }},
    {.name = "--quarnel-version",
     .value = "V",
     .help = "the quarnel version that the wrapper's banner and script\n"
             "name (default @DEFAULT@)",
     .default_value = default_quarnel_version,
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->settings.quarnel_version = value;
           return Problem();
         }},
    {.name = "--sed",
     .value = "PATH",
     .help = "the stream editor the carried script calls\n"
             "(default @DEFAULT@)",
     .default_value = default_sed,
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->settings.sed = value;
           return Problem();
         }},
    {.name = "--arch",
     .value = "ARCH",
     .help = "@OFFERED@; this installation carries: @CARRIED@",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->arch = value;
           return Problem();
         }},
    {.name = "--compile",
     .help = "compile and link the wrapper rather than stamp it",
     .set =
         [](const std::string&, Request* request, Given*) {
           request->compile = true;
           return Problem();
         }},
    {.name = "--cxx",
     .value = "COMPILER",
     .help = "with --compile, the compiler that compiles and links the\n"
             "wrapper, split into words at blanks as CXX is (default:\n"
             "$CXX, else the one its common code was built with)",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->cxx = value;
           return Problem();
         }},
    {.name = "--subsystem",
     .value = "KIND",
     .help = "console or windows (GUI): the kind of Windows program the\n"
             "wrapper is, which should be the program's (default: the\n"
             "subsystem of .libs/NAME.exe when it exists, else console)",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->subsystem = subsystem_named(value);
           if (!request->subsystem)
             return usage_error("--subsystem must be console or windows: '" + value + "'");
           return Problem();
         }},
    {.name = "--output",
     .value = "FILE",
     .help = "the wrapper executable to write",
     .set =
         [](const std::string& value, Request* request, Given*) {
           request->output = value;
           return Problem();
         }},
    {.name = "--tree-root",
     .value = "DIR",
     .help = "the top of the build tree, which holds FILE: the wrapper\n"
             "and its script find the directories inside it from their\n"
             "own place, so that a tree moved or copied runs with its\n"
             "own libraries",
     .set =
         [](const std::string& value, Request*, Given* given) {
           given->tree_root = value;
           return Problem();
         }},
    {.name = "--help",
     .help = "this text",
     .alias = "-h",
     .set =
         [](const std::string&, Request* request, Given*) {
           request->action = Action::help;
           return Problem();
         }},
    {.name = "--version",
     .help = "make-wrapper's own version",
     .set =
         [](const std::string&, Request* request, Given*) {
           request->action = Action::version;
           return Problem();
         }},
};

// The row of the option name, by its own name or its alias; null when there is none.
const OptionRow* option_named(const std::string& name) {
  for (const OptionRow& row : option_table) {
    if (name == row.name || (row.alias != nullptr && name == row.alias)) return &row;
  }
  return nullptr;
}

// Every option's own name, for the one that a mistyped option was meant to be.
std::vector<const char*> option_names() {
  std::vector<const char*> names;
  for (const OptionRow& row : option_table) names.push_back(row.name);
  return names;
}

// The first directory name in path, split at separators, that Windows cannot name; none when
// there is none.
Problem components_problem(const std::string& option, const std::string& path,
                           const char* separators) {
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = std::min(path.find_first_of(separators, at), path.size());
    if (Problem problem = windows_component_problem(option, path.substr(at, end - at))) {
      return problem;
    }
    at = end + 1;
  }
  return {};
}

// Both forms of the directory given for option; none, or a usage error that names both.
Problem take_forms(const FormSource& source, const std::string& option, const std::string& given,
                   PathForms* forms) {
  // Checked before the mapping reads it, and again in each form after.
  if (Problem problem = utf8_option_problem(option, given)) return problem;
  // As given, before the system's resolution drops what Windows drops, and as mapped.
  bool posix = is_absolute_posix(given);
  if (Problem problem = components_problem(option, given, posix ? "/" : "/\\")) return problem;
  if (Problem problem = forms_of(source, given, forms)) {
    problem.message = option + " " + problem.message;
    return problem;
  }
  return components_problem(option, forms->windows, "\\");
}

// Each directory of the command line, and a wrapper given in Windows form, in both forms.
Problem take_directories(const Given& given, const HostFacts& host, Request* request) {
  WrapperSettings& s = request->settings;
  if (Problem problem =
          host_form_source(given.path_maps, given.drive, host, &request->path_forms)) {
    return problem;
  }
  const FormSource& source = request->path_forms;
  if (Problem problem = take_forms(source, "--lib-dir", given.lib_dir, &s.lib_dir)) return problem;
  for (const std::string& dir : given.exe_dirs) {
    if (Problem problem = take_forms(source, "--exe-dir", dir, &s.exe_dirs.emplace_back())) {
      return problem;
    }
  }
  if (s.exe_dirs.empty()) s.exe_dirs.push_back(s.lib_dir);
  if (given.tree_root) {
    if (Problem problem =
            take_forms(source, "--tree-root", *given.tree_root, &request->tree_root.emplace())) {
      return problem;
    }
    if (Problem problem = tree_component_problem("--tree-root", *given.tree_root)) return problem;
  }
  // Written where its form for this host's files says, in its directory as this host finds it;
  // a relative path is that form already.
  if (is_foreign_absolute(request->output)) {
    // The foreign form's separators, both of them for a Windows path.
    size_t name_at = request->output.find_last_of("/\\") + 1;
    std::string dir_given = request->output.substr(0, name_at);
    if (dir_given.size() > 1 && dir_given.find_last_not_of("/\\") != std::string::npos &&
        dir_given[dir_given.size() - 2] != ':') {
      dir_given.pop_back();
    }
    PathForms dir;
    Problem problem = take_forms(source, "--output", dir_given, &dir);
    request->output = path_below(native_form(dir), request->output.substr(name_at));
    return problem;
  }
  return {};
}

const char usage_line[] =
    "usage: make-wrapper --program-name NAME --lib-dir DIR --output FILE [options]";

}  // namespace

Problem parse_command_line(const std::vector<std::string>& args, const HostFacts& host,
                           Request* request) {
  if (args.empty()) return usage_error(usage_line);
  Given given;
  std::map<std::string, std::string> values_given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    bool value_attached = equals != std::string::npos;
    const OptionRow* row = option_named(name);
    if (row == nullptr) {
      if (!arg.starts_with("-"))
        return usage_error("unexpected argument '" + arg + "': every setting is an option");
      std::string meant = nearest_name(name, option_names());
      return usage_error("unknown option '" + arg + "'" +
                         (meant.empty() ? "" : ": did you mean " + meant + "?"));
    }
    std::string value;
    if (row->value == nullptr) {
      if (value_attached) return usage_error(name + " takes no value: '" + arg + "'");
    } else if (value_attached) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return usage_error(name + " needs a value");
    }
    if (row->value != nullptr && !row->repeats && values_given.contains(name)) {
      return usage_error(name + " is given twice ('" + values_given[name] + "', then '" + value +
                         "'): " + (row->once != nullptr ? row->once : "give it once"));
    }
    values_given[name] = value;
    if (Problem problem = row->set(value, request, &given)) return problem;
    // --help and --version need nothing else, and the rest is not read.
    if (request->action != Action::make) return {};
  }
  WrapperSettings& s = request->settings;
  if (s.program_name.empty()) return usage_error("--program-name is required");
  if (given.lib_dir.empty()) return usage_error("--lib-dir is required");
  if (request->output.empty()) return usage_error("--output is required");
  if (!values_given.contains("--target-program")) s.target_program = s.program_name + ".exe";
  if (Problem problem = utf8_option_problem("--output", request->output)) return problem;
  request->output_given = request->output;
  if (Problem problem = take_directories(given, host, request)) return problem;
  std::string output_name = file_name_of(request->output);
  if (Problem problem = windows_name_problem("--output's file name", output_name)) return problem;
  return settings_problem(s);
}

// --help's line of row, and its lines after the first indented to stand under it.
std::string usage_of(const OptionRow& row, const std::string& offered, const std::string& carried) {
  std::string shown = row.name;
  if (row.value != nullptr) shown += std::string(" ") + row.value;
  if (row.alias != nullptr) shown += std::string(", ") + row.alias;
  shown.resize(std::max(shown.size() + 1, size_t{25}), ' ');
  std::string lines = "  " + shown;
  for (const char* at = row.help; *at != '\0'; ++at) {
    if (*at == '\n') {
      lines += "\n" + std::string(27, ' ');
    } else if (std::string_view(at).starts_with("@DEFAULT@")) {
      lines += row.default_value;
      at += strlen("@DEFAULT@") - 1;
    } else if (std::string_view(at).starts_with("@OFFERED@")) {
      lines += offered;
      at += strlen("@OFFERED@") - 1;
    } else if (std::string_view(at).starts_with("@CARRIED@")) {
      lines += carried;
      at += strlen("@CARRIED@") - 1;
    } else {
      lines += *at;
    }
  }
  return lines + "\n";
}

std::string usage_text(const std::string& offered, const std::string& carried) {
  std::string options;
  for (const OptionRow& row : option_table) options += usage_of(row, offered, carried);
  return std::string(usage_line) +
         "\n"
         "\n"
         "Makes FILE, the wrapper that starts the program .libs/NAME.exe beside it with the\n"
         "build tree's library directories in front of PATH. The wrapper's one source file is\n"
         "written to .libs/qn-NAME.cpp beside FILE; every message of the wrapper names it and a\n"
         "line in it.\n"
         "\n" +
         options +
         "\n"
         "Every option takes its value as --option VALUE or --option=VALUE.\n"
         "\n"
         "One run makes several wrappers given their options one after the other, --next\n"
         "between them: each wrapper's are those its own run would take. Every wrapper is\n"
         "checked before any is written, and each is written as its own run writes it.\n"
         "--arguments-file FILE stands for the arguments that FILE holds, one a line, as they\n"
         "are, for a list longer than a command line.\n"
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
