// The wrapper's watch over its program, under Wine: Ctrl-C and Ctrl-Break while it waits, a
// killed wrapper, a program that leaves a child running, and a wrapper that cannot join a job.
//
// The build lays out, under QN_SUPERVISION_DIR:
//   tree/supervised.exe          the wrapper
//   tree/refused_job.exe         the same wrapper, for which joining a job fails (refused_job.cpp)
//   tree/.libs/supervised.exe    the supervised fixture, as the real program
//
// Every wait is a poll with a deadline; a process that a case leaves behind is ended with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/start_program.h"
#include "tests/support/start_retry_windows.h"
#include "tests/support/test_files.h"

namespace {

const std::string supervision_dir = wine_path(QN_SUPERVISION_DIR);
const std::string wrapper = supervision_dir + "\\tree\\supervised.exe";
const std::string refused_wrapper = supervision_dir + "\\tree\\refused_job.exe";

// The fixture's own statuses (supervised.cpp).
constexpr DWORD released_status = 77;
constexpr DWORD caught_status = 42;

constexpr DWORD deadline_ms = 20000;

void touch(const std::string& path) { write_file(path, "go"); }

bool running_under_wine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// What a process left to the default handling of Ctrl-C ends with: the system's status for it;
// Wine 8 ends such a process with 0 instead.
DWORD default_ctrl_c_status() { return running_under_wine() ? 0 : 0xC000013A; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number after "KEY " at the start of a line of the fixture's READY file, or 0. The texts
// here are read by hand rather than by <regex>, which takes seconds to compile.
DWORD field(const std::string& ready, const std::string& key) {
  const std::string head = key + " ";
  for (size_t at = 0; at < ready.size();) {
    size_t number = at + head.size();
    if (ready.compare(at, head.size(), head) == 0 && number < ready.size() &&
        is_digit(ready[number])) {
      return static_cast<DWORD>(std::stoul(ready.substr(number)));
    }
    size_t newline = ready.find('\n', at);
    if (newline == std::string::npos) break;
    at = newline + 1;
  }
  return 0;
}

// Whether line is head, then a source's place "FILE.cpp:LINE" without a space, then tail.
bool place_between(const std::string& line, const std::string& head, const std::string& tail) {
  if (line.size() < head.size() + tail.size() || line.rfind(head, 0) != 0 ||
      line.compare(line.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string place = line.substr(head.size(), line.size() - head.size() - tail.size());
  const std::string cpp = ".cpp:";
  size_t last = place.size();
  while (last > 0 && is_digit(place[last - 1])) --last;
  // FILE is one character at least, LINE one digit.
  return place.find(' ') == std::string::npos && last < place.size() && last > cpp.size() &&
         place.compare(last - cpp.size(), cpp.size(), cpp) == 0;
}

// Waits for a process to end; its exit code, or nothing when it is still running after timeout.
std::optional<DWORD> wait_for_end(HANDLE process, DWORD timeout_ms = deadline_ms) {
  if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

// One process a case follows, opened by its id while it is known to run; ended with the case.
struct Followed {
  HANDLE handle = nullptr;
  ~Followed() {
    if (handle == nullptr) return;
    TerminateProcess(handle, 1);
    CloseHandle(handle);
  }
};

void follow(Followed* followed, DWORD pid) {
  followed->handle =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
  ASSERT_NE(followed->handle, nullptr) << "process " << pid << " is gone, error " << GetLastError();
}

// One start of a wrapper: its process, the fixture's files in a directory of the case's own, and
// what the wrapper writes to its standard streams.
struct WrapperRun {
  std::string dir;
  Followed wrapper;
  DWORD wrapper_pid = 0;
  std::string ready() const { return dir + "\\ready"; }
  std::string release() const { return dir + "\\release"; }
  std::string err() const { return read_file(dir + "\\stderr.txt"); }
};

// Opens a file that the wrapper inherits as one of its standard streams.
HANDLE inheritable(const std::string& path, bool for_reading) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), for_reading ? GENERIC_READ : GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     for_reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the wrapper file with the fixture in mode, creation flags and, when job is given,
// inside that job from its first instruction on.
void start(WrapperRun* run, const std::string& name, const std::string& file,
           const std::string& mode, DWORD flags = 0, HANDLE job = nullptr,
           std::vector<std::string> wrapper_options = {}) {
  run->dir = supervision_dir + "\\scratch\\" + name;
  CreateDirectoryA((supervision_dir + "\\scratch").c_str(), nullptr);
  CreateDirectoryA(run->dir.c_str(), nullptr);
  for (const char* left : {"ready", "release", "ready.child", "release.child", "ready.partial"}) {
    DeleteFileA((run->dir + "\\" + left).c_str());
  }
  std::vector<std::string> args = std::move(wrapper_options);
  for (const std::string& arg : {run->ready(), run->release(), mode}) args.push_back(arg);
  std::string line = command_line_for(file, args);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable("NUL", true);
  startup.hStdOutput = inheritable(run->dir + "\\stdout.txt", false);
  startup.hStdError = inheritable(run->dir + "\\stderr.txt", false);
  PROCESS_INFORMATION process = {};
  std::string error;
  bool created = create_process_retrying(file, line, true, flags | CREATE_SUSPENDED, nullptr,
                                         nullptr, &startup, &process, &error);
  for (HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    CloseHandle(stream);
  }
  ASSERT_TRUE(created) << error;
  run->wrapper.handle = process.hProcess;
  run->wrapper_pid = process.dwProcessId;
  if (job != nullptr) {
    EXPECT_TRUE(AssignProcessToJobObject(job, process.hProcess)) << "error " << GetLastError();
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
}

// The fixture's READY file, once it is there.
std::string wait_until_ready(const WrapperRun& run) {
  for (DWORD waited = 0; waited < deadline_ms; waited += 10) {
    std::string ready = read_file(run.ready());
    if (!ready.empty()) return ready;
    if (WaitForSingleObject(run.wrapper.handle, 10) == WAIT_OBJECT_0) break;
  }
  ADD_FAILURE() << "the program did not get ready; the wrapper wrote: " << run.err();
  return "";
}

// Makes the process run its console handlers for event the way the console itself does, on a
// thread started in the process at CtrlRoutine. Wine's console delivers no Ctrl-Break; this
// delivers either event, and to the wrapper alone.
void deliver_console_event(HANDLE process, DWORD event) {
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr);
  HANDLE thread =
      CreateRemoteThread(process, nullptr, 0, routine,
                         reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
  ASSERT_NE(thread, nullptr) << "error " << GetLastError();
  EXPECT_EQ(WaitForSingleObject(thread, deadline_ms), WAIT_OBJECT_0);
  CloseHandle(thread);
}

// This test program's own stand against the Ctrl-C it sends to a console it shares: a handler
// function, so that nothing it starts inherits it.
BOOL WINAPI outlast_own_ctrl_c(DWORD event) { return event == CTRL_C_EVENT; }

// Presses Ctrl-C on the console of the process pid: every process attached to it gets the event.
void press_ctrl_c_on_console_of(DWORD pid) {
  static const bool outlasting = SetConsoleCtrlHandler(outlast_own_ctrl_c, TRUE);
  ASSERT_TRUE(outlasting);
  FreeConsole();
  ASSERT_TRUE(AttachConsole(pid)) << "error " << GetLastError();
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "error " << GetLastError();
  FreeConsole();
}

TEST(ConsoleInterrupt, TheWrapperOutlastsCtrlCAndCtrlBreakAndKeepsWaiting) {
  for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
    SCOPED_TRACE(event == CTRL_C_EVENT ? "Ctrl-C" : "Ctrl-Break");
    WrapperRun run;
    ASSERT_NO_FATAL_FAILURE(start(&run, "outlast-" + std::to_string(event), wrapper, "wait"));
    std::string ready = wait_until_ready(run);
    ASSERT_FALSE(ready.empty());
    deliver_console_event(run.wrapper.handle, event);
    EXPECT_EQ(WaitForSingleObject(run.wrapper.handle, 0), WAIT_TIMEOUT)
        << "the wrapper ended on the event";
    touch(run.release());
    EXPECT_EQ(wait_for_end(run.wrapper.handle), released_status);
  }
}

// Ctrl-C from the console reaches the wrapper and the program together; the program alone
// decides. That it ends by the system's default handling shows that it did not inherit the
// ignore flag from the wrapper.
TEST(ConsoleInterrupt, CtrlCReachesTheProgramWhoseStatusTheWrapperHandsOn) {
  struct Case {
    const char* program;
    const char* mode;
    DWORD status;
  };
  const Case cases[] = {
      {"handles Ctrl-C itself", "catch", caught_status},
      {"leaves Ctrl-C to the system", "wait", default_ctrl_c_status()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("the program ") + c.program);
    WrapperRun run;
    // A console of its own, which no other test shares.
    ASSERT_NO_FATAL_FAILURE(
        start(&run, std::string("ctrl-c-") + c.mode, wrapper, c.mode, CREATE_NO_WINDOW));
    std::string ready = wait_until_ready(run);
    ASSERT_FALSE(ready.empty());
    Followed program;
    follow(&program, field(ready, "pid"));
    press_ctrl_c_on_console_of(run.wrapper_pid);
    std::optional<DWORD> program_status = wait_for_end(program.handle);
    ASSERT_TRUE(program_status.has_value()) << "the program did not end on Ctrl-C";
    EXPECT_EQ(*program_status, c.status);
    EXPECT_EQ(wait_for_end(run.wrapper.handle), *program_status);
  }
}

// A job that ends what is left in it when its last handle closes; it is closed with the case.
struct CallersJob {
  HANDLE handle = CreateJobObjectA(nullptr, nullptr);
  CallersJob() {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(handle, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  ~CallersJob() { CloseHandle(handle); }
};

TEST(KilledWrapper, TakesTheProgramAndItsChildrenWithIt) {
  struct Case {
    const char* what;
    const std::string& file;
    const char* mode;
    bool in_callers_job;
    bool program_ends;
    bool child_ends;
  };
  const Case cases[] = {
      {"the program", wrapper, "wait", false, true, false},
      {"the program, inside a job of the caller's", wrapper, "wait", true, true, false},
      {"the program's child", wrapper, "leave-child", false, true, true},
      // Not contained: a child that breaks away from the job on purpose.
      {"all but a child that broke away", wrapper, "leave-breakaway-child", false, true, false},
      // Not contained: nothing, when the wrapper cannot join a job.
      {"nothing, when no job could be joined", refused_wrapper, "leave-child", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("a killed wrapper takes ") + c.what);
    CallersJob job;
    WrapperRun run;
    ASSERT_NO_FATAL_FAILURE(
        start(&run, std::string("killed-") + c.mode + (c.in_callers_job ? "-in-job" : ""), c.file,
              c.mode, 0, c.in_callers_job ? job.handle : nullptr));
    std::string ready = wait_until_ready(run);
    ASSERT_FALSE(ready.empty());
    Followed program, child;
    follow(&program, field(ready, "pid"));
    bool has_child = field(ready, "child") != 0;
    if (has_child) follow(&child, field(ready, "child"));

    TerminateProcess(run.wrapper.handle, 1);
    ASSERT_TRUE(wait_for_end(run.wrapper.handle).has_value());
    struct Fate {
      const char* who;
      HANDLE handle;
      bool ends;
      std::string release;
    };
    std::vector<Fate> fates = {{"program", program.handle, c.program_ends, run.release()}};
    if (has_child) fates.push_back({"child", child.handle, c.child_ends, run.release() + ".child"});
    for (const Fate& fate : fates) {
      SCOPED_TRACE(fate.who);
      if (fate.ends) {
        EXPECT_TRUE(wait_for_end(fate.handle).has_value()) << "it outlived the wrapper";
        continue;
      }
      EXPECT_EQ(WaitForSingleObject(fate.handle, 0), WAIT_TIMEOUT) << "it ended with the wrapper";
      touch(fate.release);
      EXPECT_EQ(wait_for_end(fate.handle), released_status);
    }
  }
}

// A hung program is what a harness kills a wrapper for: the trace of the launch must already be
// in the file by then, not in a buffer of the wrapper's that dies with it.
TEST(KilledWrapper, HasWrittenItsTraceAlready) {
  WrapperRun run;
  ASSERT_NO_FATAL_FAILURE(
      start(&run, "killed-traced", wrapper, "wait", 0, nullptr, {"--qn-debug"}));
  std::string ready = wait_until_ready(run);
  ASSERT_FALSE(ready.empty());
  TerminateProcess(run.wrapper.handle, 1);
  ASSERT_TRUE(wait_for_end(run.wrapper.handle).has_value());
  std::vector<std::string> trace = lines_of(run.err());
  ASSERT_FALSE(trace.empty()) << "the trace was lost with the wrapper";
  EXPECT_NE(trace.front().find(": quarnel wrapper "), std::string::npos) << trace.front();
  EXPECT_NE(trace.back().find(": (main) newargz[3]: wait"), std::string::npos) << trace.back();
}

// The job loses kill-on-close once the program has ended on its own: the child it leaves behind
// runs on after the wrapper is gone, as it would without a wrapper.
TEST(ProgramEndsOnItsOwn, TheChildItLeavesRunningOutlivesTheWrapper) {
  WrapperRun run;
  ASSERT_NO_FATAL_FAILURE(start(&run, "left-behind", wrapper, "leave-child"));
  std::string ready = wait_until_ready(run);
  ASSERT_FALSE(ready.empty());
  Followed child;
  follow(&child, field(ready, "child"));
  touch(run.release());
  EXPECT_EQ(wait_for_end(run.wrapper.handle), released_status);
  EXPECT_EQ(WaitForSingleObject(child.handle, 0), WAIT_TIMEOUT) << "the child ended too";
  touch(run.release() + ".child");
  EXPECT_EQ(wait_for_end(child.handle), released_status);
}

// When the wrapper cannot join a job, it starts the program as it would without one and says so
// only when tracing, in one line of its trace format after the lines of the launch.
TEST(JobRefused, TheProgramStillStartsAndOnlyTheTraceSaysSo) {
  for (bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "not traced");
    WrapperRun run;
    std::vector<std::string> options;
    if (traced) options.push_back("--qn-debug");
    ASSERT_NO_FATAL_FAILURE(start(&run, std::string("refused-") + (traced ? "traced" : "quiet"),
                                  refused_wrapper, "wait", 0, nullptr, options));
    touch(run.release());
    EXPECT_EQ(wait_for_end(run.wrapper.handle), released_status);
    std::vector<std::string> trace = lines_of(run.err());
    if (!traced) {
      EXPECT_EQ(trace, std::vector<std::string>{});
      continue;
    }
    ASSERT_GE(trace.size(), 3u);
    EXPECT_TRUE(place_between(trace[trace.size() - 2], "refused_job.exe:",
                              ": (trace_watch_fault) cannot join a job, the program will outlive a "
                              "killed wrapper: error 5"))
        << trace[trace.size() - 2];
    EXPECT_NE(trace[trace.size() - 3].find(": (main) newargz[3]: wait"), std::string::npos)
        << trace[trace.size() - 3];
    // The status line, once the program has ended, comes last.
    EXPECT_NE(trace.back().find(": (main) target ended with status 77 "), std::string::npos)
        << trace.back();
    int watch_lines = 0;
    for (const std::string& line : trace)
      watch_lines += line.find(": (trace_watch_fault) ") != std::string::npos;
    EXPECT_EQ(watch_lines, 1);
  }
}

}  // namespace
