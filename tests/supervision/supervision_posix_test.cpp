// The host stand-in's watch over its program: the wrapper outlasts SIGINT and SIGQUIT while it
// waits, the program starts with the caller's dispositions and decides what the signals mean,
// and the spawn call gives its caller's own actions back.
//
// The build lays out, under QN_SUPERVISION_DIR:
//   tree/supervised.exe          the wrapper, made for this machine
//   tree/.libs/supervised.exe    the supervised fixture, as the real program
//
// Every wait is a poll with a deadline; a process that a case leaves behind is ended with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/spawn_quoting.h"
#include "tests/support/command_lines.h"
#include "tests/support/start_retry.h"
#include "tests/support/start_retry_posix.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace {

const std::string supervision_dir = QN_SUPERVISION_DIR;
const std::string wrapper = supervision_dir + "/tree/supervised.exe";

// The fixture's own statuses (supervised.cpp).
constexpr int released_status = 77;
constexpr int caught_status = 42;

constexpr int deadline_ms = 20000;
constexpr int poll_ms = 10;

void pause_briefly() {
  timespec pause = {0, poll_ms * 1000000L};
  nanosleep(&pause, nullptr);
}

void touch(const std::string& path) { write_file(path, "go"); }

// How a process ended: its exit code, or the signal that ended it.
struct Ending {
  bool exited = false;
  int code = 0;    // when exited
  int signal = 0;  // otherwise
};

std::string describe(const Ending& ending) {
  return ending.exited ? "exit " + std::to_string(ending.code)
                       : "signal " + std::to_string(ending.signal);
}

// Waits for a child of this process to end; nothing when it still runs at the deadline.
std::optional<Ending> wait_for_end(pid_t pid) {
  for (int waited = 0; waited < deadline_ms; waited += poll_ms) {
    int status;
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      Ending ending;
      ending.exited = WIFEXITED(status);
      ending.code = ending.exited ? WEXITSTATUS(status) : 0;
      ending.signal = ending.exited ? 0 : WTERMSIG(status);
      return ending;
    }
    if (got < 0) return std::nullopt;
    pause_briefly();
  }
  return std::nullopt;
}

// One start of the wrapper in a process group of its own, as a shell starts a foreground job,
// with the fixture's files in a directory of the case's own. Whatever still runs is ended with it.
struct WrapperRun {
  std::string dir;
  pid_t wrapper = -1;
  pid_t program = -1;
  std::string ready() const { return dir + "/ready"; }
  std::string release() const { return dir + "/release"; }
  ~WrapperRun() {
    if (program > 0) kill(program, SIGKILL);
    if (wrapper > 0 && kill(wrapper, SIGKILL) == 0) waitpid(wrapper, nullptr, 0);
  }
};

// Starts the wrapper with the fixture in mode; with callers_ignore, the wrapper starts with
// SIGINT and SIGQUIT ignored, as a shell starts a job in the background.
void start(WrapperRun* run, const std::string& name, const std::string& mode,
           bool callers_ignore = false) {
  run->dir = supervision_dir + "/scratch/" + name;
  std::filesystem::remove_all(run->dir);
  std::filesystem::create_directories(run->dir);
  std::string ready = run->ready(), release = run->release();
  const char* argv[] = {wrapper.c_str(), ready.c_str(), release.c_str(), mode.c_str(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  struct sigaction ignore = {}, former_int, former_quit;
  ignore.sa_handler = SIG_IGN;
  if (callers_ignore) {
    sigaction(SIGINT, &ignore, &former_int);
    sigaction(SIGQUIT, &ignore, &former_quit);
  }
  int error = posix_spawn_retrying(&run->wrapper, wrapper.c_str(), nullptr, &attributes,
                                   const_cast<char**>(argv), environ);
  if (callers_ignore) {
    sigaction(SIGINT, &former_int, nullptr);
    sigaction(SIGQUIT, &former_quit, nullptr);
  }
  posix_spawnattr_destroy(&attributes);
  if (error != 0) run->wrapper = -1;
  ASSERT_EQ(error, 0) << "starting " << wrapper;
}

// The fixture's READY file, once it is there; notes the program's process id.
std::string wait_until_ready(WrapperRun* run) {
  for (int waited = 0; waited < deadline_ms; waited += poll_ms) {
    std::string ready = read_file(run->ready());
    if (!ready.empty()) {
      run->program = static_cast<pid_t>(std::stol(ready.substr(ready.find(' ') + 1)));
      return ready;
    }
    pause_briefly();
  }
  ADD_FAILURE() << "the program did not get ready";
  return "";
}

// A terminal's Ctrl-C or Ctrl-\ goes to the whole foreground process group; a kill may reach the
// wrapper alone.
TEST(Interrupt, TheWrapperOutlastsItAndHandsOnWhatTheProgramMadeOfIt) {
  struct Case {
    const char* what;
    int signal;
    const char* mode;
    bool to_the_group;
    int status;
  };
  const Case cases[] = {
      {.what = "SIGINT to the group, the program handles it",
       .signal = SIGINT,
       .mode = "catch",
       .to_the_group = true,
       .status = caught_status},
      {.what = "SIGQUIT to the group, the program handles it",
       .signal = SIGQUIT,
       .mode = "catch",
       .to_the_group = true,
       .status = caught_status},
      // The stand-in's status for a program ended by a signal: 128 plus its number.
      {.what = "SIGINT to the group, the program leaves it to the default",
       .signal = SIGINT,
       .mode = "wait",
       .to_the_group = true,
       .status = 128 + SIGINT},
      {.what = "SIGINT to the wrapper alone",
       .signal = SIGINT,
       .mode = "wait",
       .to_the_group = false,
       .status = released_status},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WrapperRun run;
    ASSERT_NO_FATAL_FAILURE(start(&run, "interrupt-" + std::to_string(index++), c.mode));
    ASSERT_FALSE(wait_until_ready(&run).empty());
    ASSERT_EQ(kill(c.to_the_group ? -run.wrapper : run.wrapper, c.signal), 0);
    // A signal that the wrapper ignores is dropped as it is sent; the program runs on until
    // released, unless the signal ended it.
    if (c.status == released_status) touch(run.release());
    std::optional<Ending> ending = wait_for_end(run.wrapper);
    ASSERT_TRUE(ending.has_value()) << "the wrapper did not end";
    run.wrapper = -1;
    EXPECT_TRUE(ending->exited && ending->code == c.status)
        << describe(*ending) << ", expected exit " << c.status;
  }
}

// The wrapper ignores the signals while it waits, yet the program gets them as the wrapper's
// caller left them: at their default, or ignored when the caller ignored them.
TEST(Interrupt, TheProgramStartsWithTheCallersDispositions) {
  for (bool callers_ignore : {false, true}) {
    SCOPED_TRACE(callers_ignore ? "the caller ignores them" : "the caller leaves the default");
    WrapperRun run;
    ASSERT_NO_FATAL_FAILURE(
        start(&run, callers_ignore ? "ignored" : "default", "wait", callers_ignore));
    std::string ready = wait_until_ready(&run);
    std::string state = callers_ignore ? "ignored" : "default";
    EXPECT_NE(ready.find("\nSIGINT " + state + "\nSIGQUIT " + state + "\n"), std::string::npos)
        << ready;
    touch(run.release());
    std::optional<Ending> ending = wait_for_end(run.wrapper);
    ASSERT_TRUE(ending.has_value());
    run.wrapper = -1;
    EXPECT_EQ(describe(*ending), describe({true, released_status, 0}));
  }
}

volatile sig_atomic_t signals_handled = 0;
void count_signal(int) { signals_handled = signals_handled + 1; }

// A program that signals the spawn call's caller while it waits: the signal is ignored, and the
// caller's own handler is back in place afterwards.
TEST(Spawn, IgnoresInterruptsWhileWaitingAndRestoresTheCallersActions) {
  for (auto [signal, name] : {std::pair{SIGINT, "INT"}, std::pair{SIGQUIT, "QUIT"}}) {
    SCOPED_TRACE(name);
    struct sigaction counting = {}, former;
    counting.sa_handler = count_signal;
    sigemptyset(&counting.sa_mask);
    sigaction(signal, &counting, &former);
    signals_handled = 0;

    const std::string script = std::string("kill -") + name + " $PPID; exit 7";
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    const char** quoted = quote_spawn_args(argv);
    intptr_t status = spawn_contained_and_wait_retrying("/bin/sh", quoted);
    free_quoted_vector(quoted, argv);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(signals_handled, 0) << "the signal reached the caller while it waited";
    raise(signal);
    EXPECT_EQ(signals_handled, 1) << "the caller's handler is not back";
    sigaction(signal, &former, nullptr);
  }
}

}  // namespace
