// The wrapper script that make-wrapper writes for demo_roster, saved into .libs of a fresh build
// tree and run by each shell users have, with the report fixture standing in for
// .libs/demo_roster.exe.
// The tree's path holds blanks, quotes, "$", a backquote, a backslash, Cyrillic, CJK and a
// character beyond the BMP, so that every path the script handles must survive them; the library
// directory that make-wrapper quotes into the search lists holds all of them but the backslash,
// which make-wrapper refuses in a directory (the wrapper's Windows form would split the directory
// in two there). The shells see the characters beyond ASCII as the bytes of their UTF-8.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/report_reader.h"
#include "tests/support/start_retry_posix.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Shell {
  const char* name;
  std::vector<std::string> command;  // the script's path and arguments follow it
  bool has_lineno;                   // whether trace lines carry a line number
  const char* empty_path_problem;    // why the shell cannot run with an empty PATH, or null
};

const Shell shells[] = {
    // Debian builds dash without LINENO, so its trace lines show an empty line number.
    {"dash", {QN_DASH}, false, nullptr},
    {"bash", {QN_BASH}, true, nullptr},
    {"zsh",
     {QN_ZSH},
     true,
     "zsh reads /etc/zsh/zshenv before any script, with no option to stop it, and on Debian that "
     "file replaces an empty PATH by a default one"},
    {"busybox_sh", {QN_BUSYBOX, "sh"}, true, nullptr},
    {"mksh",
     {QN_MKSH},
     true,
     "mksh has no printf builtin, so with an empty PATH it finds no printf for ECHO"},
};

// Names each parameterised test after its shell.
void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

const char previous_path[] = "/usr/bin:/bin";
const std::string unicode_name = "Юникод 日本 😀";
const std::string unicode_deplib = "../it's here " + unicode_name + "/libx.la";
const char trace_prefix[] = "demo_roster.exe:demo_roster:";
const char banner[] = "demo_roster.exe:demo_roster:#: quarnel wrapper (Pellux quarnel) 2.4.2\n";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs command in dir with exactly the variables in env, standard input empty; the output
// streams are collected through files in scratch, standard output in out_file when one is given.
Outcome run_command(const std::vector<std::string>& command, const fs::path& dir,
                    const std::vector<std::string>& env, const fs::path& scratch,
                    const std::string& out_file_given = "") {
  std::string out_file = out_file_given.empty() ? (scratch / "stdout").string() : out_file_given;
  std::string err_file = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& assignment : env) envp.push_back(const_cast<char*>(assignment.c_str()));
  envp.push_back(nullptr);

  Outcome outcome;
  pid_t pid = 0;
  int error = posix_spawn_retrying(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ADD_FAILURE() << "cannot start " << command[0] << ": " << strerror(error);
    return outcome;
  }
  int wait_status = 0;
  if (waitpid(pid, &wait_status, 0) != pid || !WIFEXITED(wait_status)) {
    ADD_FAILURE() << command[0] << " did not exit normally";
    return outcome;
  }
  outcome.status = WEXITSTATUS(wait_status);
  if (out_file_given.empty()) outcome.out = read_file(out_file);
  outcome.err = read_file(err_file);
  return outcome;
}

// Puts "#" in place of the line number of each trace line, which the script's layout decides; a
// shell that has LINENO must have given one, and "?" shows that it did not.
std::string mask_line_numbers(const std::string& text, bool has_lineno) {
  const std::string prefix = trace_prefix;
  std::string masked;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    at = end;
    if (line.starts_with(prefix)) {
      size_t after = line.find_first_not_of("0123456789", prefix.size());
      if (after == std::string::npos) after = line.size();
      bool numbered = after > prefix.size() || !has_lineno;
      line = prefix + (numbered ? "#" : "?") + line.substr(after);
    }
    masked += line;
  }
  return masked;
}

std::string replace_all(std::string text, const std::string& token, const std::string& value) {
  for (size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
  return text;
}

class WrapperScript : public testing::TestWithParam<Shell> {
 protected:
  void SetUp() override {
    const Shell& shell = GetParam();
    ASSERT_TRUE(fs::exists(shell.command[0]))
        << shell.name << " is not installed (" << shell.command[0]
        << "); tools/install-deps installs it";
    std::string pattern =
        (fs::temp_directory_path() / ("qn script $x `y` \"z\" 'w' \\v " + unicode_name + ".XXXXXX"))
            .string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << strerror(errno);
    root_ = fs::canonical(pattern);
    // A search directory holds no '"', which no Windows directory's name may hold.
    std::string search_pattern =
        (fs::temp_directory_path() / ("qn search $x `y` 'w' " + unicode_name + ".XXXXXX")).string();
    ASSERT_NE(mkdtemp(search_pattern.data()), nullptr) << strerror(errno);
    search_dir_ = fs::canonical(search_pattern);
    build_ = root_ / "build";
    libs_ = build_ / ".libs";
    script_ = libs_ / "demo_roster";
    program_ = libs_ / "demo_roster.exe";
    fs::create_directories(libs_);

    Outcome generated = run_command(
        {QN_MAKE_WRAPPER, "--program-name", "demo_roster", "--lib-dir", search_dir_.string(),
         "--exe-dir", search_dir_.string(), "--exe-dir", "/usr/local/lib", "--exe-dir",
         "/usr/local/bin", "--deplib", "../corvane/libcorvane.la", "--deplib", unicode_deplib,
         "--internal-script-only", "--output", script_.string()},
        root_, {}, root_);
    ASSERT_EQ(generated.status, 0) << generated.err;
    fs::copy_file(QN_REPORT, program_);
    fs::permissions(program_, fs::perms::owner_all);

    // Links from other directories: one relative, one absolute, and one to the relative one.
    fs::create_directories(root_ / "elsewhere");
    fs::create_directories(root_ / "chain");
    fs::create_symlink("../build/.libs/demo_roster", root_ / "elsewhere" / "roster");
    fs::create_symlink(script_, root_ / "elsewhere" / "abs-roster");
    fs::create_symlink("../elsewhere/roster", root_ / "chain" / "first");
  }

  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
    if (!search_dir_.empty()) fs::remove_all(search_dir_, ignored);
  }

  std::vector<std::string> environment(const std::string& path, int program_status) const {
    return {"PATH=" + path, "HOME=" + root_.string(), "LC_ALL=C",
            "REPORT_FILE=" + (root_ / "record").string(),
            "REPORT_EXIT=" + std::to_string(program_status)};
  }

  // Runs the shell on script, as given, in dir (relative to the test's root) with args and the
  // variables of environment() and then extra.
  Outcome run_script(const std::string& dir, const std::string& script,
                     const std::vector<std::string>& args, const std::string& path = previous_path,
                     int program_status = 0, const std::vector<std::string>& extra = {}) {
    fs::remove(root_ / "record");
    std::vector<std::string> command = GetParam().command;
    command.push_back(script);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> env = environment(path, program_status);
    env.insert(env.end(), extra.begin(), extra.end());
    return run_command(command, root_ / dir, env, root_);
  }

  // Runs the shell on a snippet that sources the script, as the build tool does, in the build
  // directory; the snippet's own arguments are args, its $0 "caller".
  Outcome run_caller(const std::string& snippet, const std::vector<std::string>& args) {
    fs::remove(root_ / "record");
    std::vector<std::string> command = GetParam().command;
    command.insert(command.end(), {"-c", snippet, "caller"});
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, build_, environment(previous_path, 0), root_);
  }

  // What the program behind the script received; not written when it never ran.
  Report record() const {
    Report report = read_report(root_ / "record");
    EXPECT_EQ(report.problem, "");
    return report;
  }

  // The text with {L} for the library directory and {P} for the program's path.
  std::string expand(const std::string& text) const {
    return replace_all(replace_all(text, "{L}", search_dir_.string()), "{P}", program_.string());
  }

  std::string masked(const std::string& text) const {
    return mask_line_numbers(text, GetParam().has_lineno);
  }

  // Moves the program out of .libs for the life of the returned guard.
  struct ProgramAway {
    fs::path program;
    explicit ProgramAway(const fs::path& p) : program(p) { fs::rename(program, away()); }
    ~ProgramAway() { fs::rename(away(), program); }
    fs::path away() const { return program.string() + ".away"; }
  };

  fs::path root_, search_dir_, build_, libs_, script_, program_;
};

TEST_P(WrapperScript, StartsTheProgramBesideItsBuildDirectoryFromEveryStart) {
  struct Start {
    const char* what;
    const char* dir;
    std::string script;
    int program_status;
  };
  const Start starts[] = {
      {"from .libs as ./NAME", "build/.libs", "./demo_roster", 0},
      {"from the build directory as .libs/NAME", "build", ".libs/demo_roster", 3},
      {"by its absolute path", ".", script_.string(), 42},
      {"through a relative link in another directory", ".", "elsewhere/roster", 1},
      {"through a relative link, by a bare name", "elsewhere", "roster", 5},
      {"through an absolute link in another directory", "elsewhere", "./abs-roster", 255},
      {"through a chain of relative links", ".", "chain/first", 7},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.what);
    Outcome outcome = run_script(start.dir, start.script, {"one", "two words"}, previous_path,
                                 start.program_status);
    EXPECT_EQ(outcome.status, start.program_status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    Report seen = record();
    ASSERT_TRUE(seen.written);
    EXPECT_EQ(seen.argv, (std::vector<std::string>{program_.string(), "one", "two words"}));
    EXPECT_EQ(seen.env["PATH"], expand("{L}:{L}:/usr/local/lib:/usr/local/bin:/usr/bin:/bin"));
    EXPECT_EQ(seen.env["BIN_SH"], "xpg4");
    EXPECT_EQ(seen.env["DUALCASE"], "1");
  }
}

// The link leaves a relative directory, elsewhere/../build, for cd to enter. Through a CDPATH
// entry cd would find a decoy of it instead and print its name, spoiling the captured directory.
TEST_P(WrapperScript, FindsItsDirectoryWhateverCdpathHolds) {
  fs::create_directories(root_ / "decoy" / "elsewhere");
  fs::create_directories(root_ / "decoy" / "build" / ".libs");
  Outcome outcome = run_script(".", "elsewhere/roster", {"one"}, previous_path, 0,
                               {"CDPATH=" + (root_ / "decoy").string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(record().argv, (std::vector<std::string>{program_.string(), "one"}));
}

TEST_P(WrapperScript, PassesEveryOtherArgumentOnUnchanged) {
  const std::vector<std::string> hostile = {"two  blanks", " lead and trail ",
                                            "*",           "$HOME",
                                            "${1+\"$@\"}", "`echo tick`",
                                            "$(echo x)",   "it's",
                                            "say \"hi\"",  "back\\slash",
                                            "\\n",         "\\",
                                            "line\nbreak", "",
                                            "-n",          "%s",
                                            "--QN-DEBUG",  "-qn-debug",
                                            "x --qn-y"};
  std::vector<std::string> debug_args = {"--qn-debug"};
  debug_args.insert(debug_args.end(), hostile.begin(), hostile.begin() + 9);
  debug_args.push_back("--qn-debug");
  debug_args.insert(debug_args.end(), hostile.begin() + 9, hostile.end());
  debug_args.push_back("--qn-debug");
  std::string debug_trace = banner + expand("demo_roster.exe:demo_roster:#: newargv[0]: {P}\n");
  for (size_t i = 0; i < hostile.size(); ++i) {
    debug_trace += "demo_roster.exe:demo_roster:#: newargv[" + std::to_string(i + 1) +
                   "]: " + hostile[i] + "\n";
  }

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string trace;
  };
  const Case cases[] = {
      // "x --qn-y" holds " --qn-", so the pass that drops --qn-debug runs and must keep it.
      {"alone", hostile, ""},
      {"among --qn-debug at the front, in the middle and at the end", debug_args, debug_trace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = run_script("build", ".libs/demo_roster", c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(masked(outcome.err), c.trace);
    Report seen = record();
    ASSERT_TRUE(seen.written);
    ASSERT_FALSE(seen.argv.empty());
    EXPECT_EQ(std::vector<std::string>(seen.argv.begin() + 1, seen.argv.end()), hostile);
  }
}

TEST_P(WrapperScript, PutsTheBuildTreeBeforeThePreviousPath) {
  struct Case {
    const char* what;
    std::string previous;
    std::string seen;
  };
  const Case cases[] = {
      {"after a previous PATH", "/usr/bin:/bin",
       "{L}:{L}:/usr/local/lib:/usr/local/bin:/usr/bin:/bin"},
      {"without the previous PATH's trailing colons",
       "/usr/bin:/bin::", "{L}:{L}:/usr/local/lib:/usr/local/bin:/usr/bin:/bin"},
      {"keeping an empty entry inside the previous PATH", "/usr/bin::/bin",
       "{L}:{L}:/usr/local/lib:/usr/local/bin:/usr/bin::/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = run_script("build", ".libs/demo_roster", {}, c.previous);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(record().env["PATH"], expand(c.seen));
  }
}

TEST_P(WrapperScript, PutsTheBuildTreeAloneInAnEmptyPath) {
  if (const char* problem = GetParam().empty_path_problem) GTEST_SKIP() << problem;
  // ls is not found for the link check, which the shell reports; that is all it costs.
  Outcome outcome = run_script("build", ".libs/demo_roster", {}, "");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(record().env["PATH"], expand("{L}:{L}:/usr/local/lib:/usr/local/bin"));
}

TEST_P(WrapperScript, AnswersItsOwnOptions) {
  const std::string missing =
      ".libs/demo_roster: error: `{P}' does not exist\n"
      "This script is just a wrapper for demo_roster.exe.\n"
      "See the quarnel documentation for more information.\n";
  const std::string argv0_line = "demo_roster.exe:demo_roster:#: newargv[0]: {P}\n";
  auto rejected = [](const std::string& option) {
    return "Unrecognized --qn- option: '" + option + "'\n";
  };
  using Args = std::vector<std::string>;
  enum class Out { nothing, script };
  struct Case {
    const char* what;
    Args args;
    bool program_present;
    int status;
    Out out;
    std::string err;                   // {P} is the program's path, # a line number
    std::optional<Args> program_args;  // none: the program must not start
    const char* dir = "build";
    const char* script = ".libs/demo_roster";
  };
  const Case cases[] = {
      {"debug",
       {"--qn-debug", "a", "b"},
       true,
       0,
       Out::nothing,
       banner + argv0_line +
           "demo_roster.exe:demo_roster:#: newargv[1]: a\n"
           "demo_roster.exe:demo_roster:#: newargv[2]: b\n",
       Args{"a", "b"}},
      {"debug twice",
       {"--qn-debug", "a", "--qn-debug"},
       true,
       0,
       Out::nothing,
       banner + argv0_line + "demo_roster.exe:demo_roster:#: newargv[1]: a\n",
       Args{"a"}},
      {"an unknown option after an argument",
       {"a", "--qn-x"},
       true,
       1,
       Out::nothing,
       rejected("--qn-x"),
       std::nullopt},
      {"the bare prefix", {"--qn-"}, true, 1, Out::nothing, rejected("--qn-"), std::nullopt},
      {"a longer debug option",
       {"--qn-debugx"},
       true,
       1,
       Out::nothing,
       rejected("--qn-debugx"),
       std::nullopt},
      // The banner waits until every option has been read, so a rejection comes alone.
      {"debug, then an unknown option",
       {"--qn-debug", "--qn-x"},
       true,
       1,
       Out::nothing,
       rejected("--qn-x"),
       std::nullopt},
      {"the dump before an unknown option",
       {"--qn-dump-script", "--qn-x"},
       true,
       0,
       Out::script,
       "",
       std::nullopt},
      {"the dump among arguments",
       {"a", "--qn-dump-script", "b"},
       true,
       0,
       Out::script,
       "",
       std::nullopt},
      {"the dump, started by a bare name",
       {"--qn-dump-script"},
       true,
       0,
       Out::script,
       "",
       std::nullopt,
       "build/.libs",
       "demo_roster"},
      {"an unknown option before the dump",
       {"--qn-x", "--qn-dump-script"},
       true,
       1,
       Out::nothing,
       rejected("--qn-x"),
       std::nullopt},
      {"no program", {"a"}, false, 1, Out::nothing, missing, std::nullopt},
      {"no program, with debug",
       {"--qn-debug"},
       false,
       1,
       Out::nothing,
       banner + missing,
       std::nullopt},
      {"no program, the dump", {"--qn-dump-script"}, false, 0, Out::script, "", std::nullopt},
      {"no program, an unknown option",
       {"--qn-x"},
       false,
       1,
       Out::nothing,
       rejected("--qn-x"),
       std::nullopt},
  };
  const std::string script_text = read_file(script_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ProgramAway> away;
    if (!c.program_present) away.emplace(program_);
    Outcome outcome = run_script(c.dir, c.script, c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out == Out::script ? script_text : "");
    EXPECT_EQ(masked(outcome.err), expand(c.err));
    Report seen = record();
    EXPECT_EQ(seen.written, c.program_args.has_value());
    if (c.program_args && !seen.argv.empty()) {
      EXPECT_EQ(Args(seen.argv.begin() + 1, seen.argv.end()), *c.program_args);
    }
  }
}

// The script is printable ASCII but for the build tree's own paths, which stand in it as UTF-8: the
// library directory, in both search lists, and a library the program depends on.
TEST_P(WrapperScript, IsPrintableAsciiButForTheTreesPaths) {
  const std::string script = read_file(script_);
  size_t paths = 0;
  for (size_t at = 0; at < script.size();) {
    if (script.compare(at, unicode_name.size(), unicode_name) == 0) {
      ++paths;
      at += unicode_name.size();
      continue;
    }
    unsigned char c = static_cast<unsigned char>(script[at++]);
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << at - 1 << ": " << int(c);
  }
  EXPECT_EQ(paths, 3u);
}

// A dump cut short must not pass for a whole one: on a full disk the script fails as its copy
// does.
TEST_P(WrapperScript, DumpOnAFullDiskFailsAsItsCopyDoes) {
  std::vector<std::string> command = GetParam().command;
  command.insert(command.end(), {".libs/demo_roster", "--qn-dump-script"});
  Outcome outcome = run_command(command, build_, environment(previous_path, 0), root_, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("No space left on device"), std::string::npos) << outcome.err;
  EXPECT_FALSE(record().written);
}

TEST_P(WrapperScript, SourcedInInstallModeSetsOnlyItsOwnValues) {
  // No program and arguments that would end a direct run: install mode looks at neither.
  ProgramAway away(program_);
  const char snippet[] = R"(quarnel_install_magic='%%%MAGIC variable%%%'
. ./.libs/demo_roster
printf 'version=%s\n' "$generated_by_quarnel_version"
printf 'deplibs=%s\n' "$notinst_deplibs"
printf 'relink=%s[%s]\n' "${relink_command+set}" "$relink_command"
printf 'exported=%s\n' "`/usr/bin/printenv BIN_SH DUALCASE`"
printf 'unset=%s %s %s\n' "${thisdir-none}" "${program-none}" "${qn_option_debug-none}"
hostile='a`b"c$d\e'
quoted=`printf '%s\n' "$hostile" | /usr/bin/sed "$sed_quote_subst"`
printf 'quoted=%s\n' "$quoted"
eval "back=\"$quoted\""
test "X$back" = "X$hostile" && echo 'round trip'
)";
  Outcome outcome = run_caller(snippet, {"--qn-x", "--qn-dump-script"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out,
            "version=2.4.2\n"
            "deplibs= ../corvane/libcorvane.la " +
                unicode_deplib +
                "\n"
                "relink=set[]\n"
                "exported=xpg4\n1\n"
                "unset=none none none\n"
                "quoted=a\\`b\\\"c\\$d\\\\e\n"
                "round trip\n");
  EXPECT_FALSE(record().written);
}

TEST_P(WrapperScript, SourcedInExecuteModeWorksOutThePathsWithoutStarting) {
  const char snippet[] = R"(quarnel_execute_magic='%%%MAGIC variable%%%'
file=.libs/demo_roster
ECHO='printf %s\n'
. ./.libs/demo_roster
printf 'thisdir=%s\n' "$thisdir"
printf 'progdir=%s\n' "$progdir"
printf 'program=%s\n' "$program"
printf 'debug=%s\n' "$qn_option_debug"
printf 'PATH=%s\n' "`/usr/bin/printenv PATH`"
)";
  const std::string paths = "thisdir=" + build_.string() + "\nprogdir=" + libs_.string() +
                            "\nprogram=demo_roster.exe\ndebug=1\n" +
                            expand("PATH={L}:{L}:/usr/local/lib:/usr/local/bin:/usr/bin:/bin\n");
  // The caller's $0 differs from shell to shell while a file is sourced, so the first line of
  // the missing-program message is checked from ": error:" on.
  const std::string missing = ": error: `" + program_.string() +
                              "' does not exist\n"
                              "This script is just a wrapper for demo_roster.exe.\n"
                              "See the quarnel documentation for more information.\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool program_present;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"with the caller's arguments as options", {"a", "--qn-debug"}, true, 0, paths, banner},
      {"an unknown option ends the caller",
       {"--qn-x"},
       true,
       1,
       "",
       "Unrecognized --qn- option: '--qn-x'\n"},
      {"no program ends the caller", {}, false, 1, "", missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ProgramAway> away;
    if (!c.program_present) away.emplace(program_);
    Outcome outcome = run_caller(snippet, c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    if (c.program_present) {
      EXPECT_EQ(masked(outcome.err), c.err);
    } else {
      EXPECT_TRUE(outcome.err.ends_with(c.err)) << outcome.err;
    }
    EXPECT_FALSE(record().written);
  }
}

// The script defines it for its callers and never calls it, so the test takes its definition out
// of the script and calls it on text that a careless here-document would expand or cut short.
TEST_P(WrapperScript, FallbackEchoPrintsItsArgumentAsItStands) {
  const char snippet[] =
      R"(eval "`/usr/bin/sed -n '/^ *func_fallback_echo ()/,/^ *}/p' .libs/demo_roster`"
func_fallback_echo "$1"
)";
  const std::string text = "$HOME `echo tick` $(echo x) \\ \n 'it' \"q\"\n_QNECHO_EOF\nlast\\";
  Outcome outcome = run_caller(snippet, {text});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, text + "\n");
}

INSTANTIATE_TEST_SUITE_P(Shells, WrapperScript, testing::ValuesIn(shells),
                         [](const testing::TestParamInfo<Shell>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
