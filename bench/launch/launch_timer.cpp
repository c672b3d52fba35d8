// launch_timer: times program starts, with the commands' rounds interleaved so that a drift of
// the machine's speed falls on all of them alike.
//
//   launch_timer [--rounds-out FILE] ROUNDS COMMAND [-- COMMAND]...
//   launch_timer --memory-at MS ROUNDS COMMAND [-- COMMAND]...     (Windows only)
//   COMMAND: LABEL [--argv0 NAME] [--path-file FILE] [--cwd DIR] PROGRAM [ARG...]
//
// --argv0 gives the program NAME as argv[0] in place of PROGRAM, as a caller that found the
// program by name gives it; --path-file sets PATH for the program to the first line of FILE (a
// value too long for one command line); --cwd starts it in DIR. --rounds-out writes every time
// counted to FILE, one line "ROUND LABEL MS" each.
//
// Each round starts every command once and waits for it; the order turns by one from round to
// round. Three rounds of warm-up come first and are not counted. Standard output and error of
// the commands are thrown away; a command that ends with a status other than 0 is started once
// more with its standard error shown, and makes the run fail unless it then ends with 0 (the
// start that failed is not counted). Prints one line per command: its label, then the median,
// mean and least time of one start in milliseconds. Built for Windows (CreateProcess), where the
// times are taken inside Wine and so leave out Wine's own start-up, and for the host
// (posix_spawn).
//
// --memory-at times nothing: it reads the memory of each command's process MS milliseconds after
// its start, while it runs (the system keeps no figures of a process that has ended), and prints
// one line per command: its label, then the median of the peak working set and of the private
// memory in KiB. Private memory is the process's commit charge, PrivateUsage, which Wine leaves
// at 0, and so PagefileUsage, which Windows counts the same and Wine fills in.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include "bench/launch/windows_clock.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

struct Command {
  std::string label;
  std::vector<std::string> argv;
  std::string argv0;  // empty: argv[0]
  // With PATH set for the program, its environment, made before any start is timed: "NAME=value"
  // strings, and on Windows the block of them; empty: this program's own.
  std::vector<std::string> environment;
  std::string environment_block;
  std::string cwd;  // empty: this program's own
  std::vector<double> times_ms;
  std::vector<int> rounds;  // the round of each time
};

// The arguments the program receives: argv with argv0 in front in place of the program's path.
std::vector<std::string> received_arguments(const Command& command) {
  std::vector<std::string> received = command.argv;
  if (!command.argv0.empty()) received[0] = command.argv0;
  return received;
}

#ifdef _WIN32
double now_ms() { return windows_clock_ms(); }

// Good enough for the paths and plain words that the benchmarks pass.
std::string command_line(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += ' ';
    bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    line += quote ? "\"" + arg + "\"" : arg;
  }
  return line;
}

// What --memory-at reads of a process, in KiB.
struct Memory {
  double peak_working_set;
  double private_bytes;
};

// The exit code, or -1 when the program could not be started. With memory, the process's memory
// is read memory_at_ms after the start.
long run_once(const Command& command, bool show_errors = false, Memory* memory = nullptr,
              int memory_at_ms = 0) {
  static HANDLE null_device = [] {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
  }();
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_device;
  startup.hStdOutput = null_device;
  startup.hStdError = show_errors ? GetStdHandle(STD_ERROR_HANDLE) : null_device;
  std::string line = command_line(received_arguments(command));
  PROCESS_INFORMATION process;
  void* environment =
      command.environment.empty() ? nullptr : const_cast<char*>(command.environment_block.data());
  if (!CreateProcessA(command.argv[0].c_str(), line.data(), nullptr, nullptr, TRUE, 0, environment,
                      command.cwd.empty() ? nullptr : command.cwd.c_str(), &startup, &process)) {
    return -1;
  }
  if (memory != nullptr) {
    Sleep(static_cast<DWORD>(memory_at_ms));
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    *memory = {-1, -1};
    if (GetProcessMemoryInfo(process.hProcess,
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters)) {
      SIZE_T commit = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
      *memory = {static_cast<double>(counters.PeakWorkingSetSize) / 1024,
                 static_cast<double>(commit) / 1024};
    }
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<long>(code);
}
#else
double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e6;
}

long run_once(const Command& command, bool show_errors = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!show_errors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!command.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());
  std::vector<std::string> received = received_arguments(command);
  std::vector<char*> argv;
  for (const std::string& arg : received) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : command.environment) {
    envp.push_back(const_cast<char*>(entry.c_str()));
  }
  envp.push_back(nullptr);
  pid_t child;
  int error = posix_spawn(&child, command.argv[0].c_str(), &actions, nullptr, argv.data(),
                          command.environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status;
  if (waitpid(child, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

// This program's environment with PATH replaced, as "NAME=value" strings.
#ifdef _WIN32
std::vector<std::string> environment_with_path(const std::string& path) {
  std::vector<std::string> entries;
  char* block = GetEnvironmentStringsA();
  for (const char* entry = block; *entry != '\0'; entry += strlen(entry) + 1) {
    if (_strnicmp(entry, "PATH=", 5) != 0) entries.push_back(entry);
  }
  FreeEnvironmentStringsA(block);
  entries.push_back("PATH=" + path);
  return entries;
}
#else
std::vector<std::string> environment_with_path(const std::string& path) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (strncmp(*entry, "PATH=", 5) != 0) entries.push_back(*entry);
  }
  entries.push_back("PATH=" + path);
  return entries;
}
#endif

// The first line of the file at path, or false when it cannot be read.
bool read_first_line(const char* path, std::string* line) {
  FILE* file = fopen(path, "rb");
  if (file == nullptr) return false;
  line->clear();
  int c;
  while ((c = fgetc(file)) != EOF && c != '\n' && c != '\r') *line += static_cast<char>(c);
  fclose(file);
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool is_option(const char* word) {
  return strcmp(word, "--argv0") == 0 || strcmp(word, "--path-file") == 0 ||
         strcmp(word, "--cwd") == 0;
}

bool parse(int argc, char** argv, int* rounds, std::vector<Command>* commands) {
  if (argc < 4) return false;
  *rounds = atoi(argv[1]);
  if (*rounds < 1) return false;
  commands->emplace_back();
  std::string path;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      commands->emplace_back();
    } else if (commands->back().label.empty()) {
      commands->back().label = argv[i];
    } else if (commands->back().argv.empty() && i + 1 < argc && is_option(argv[i])) {
      Command& command = commands->back();
      const char* value = argv[++i];
      if (strcmp(argv[i - 1], "--argv0") == 0) {
        command.argv0 = value;
      } else if (strcmp(argv[i - 1], "--cwd") == 0) {
        command.cwd = value;
      } else if (!read_first_line(value, &path)) {
        fprintf(stderr, "launch_timer: cannot read %s\n", value);
        return false;
      } else {
        command.environment = environment_with_path(path);
        // NUL-terminated strings, ended by one more NUL.
        for (const std::string& entry : command.environment) {
          command.environment_block += entry + '\0';
        }
        command.environment_block += '\0';
      }
    } else {
      commands->back().argv.push_back(argv[i]);
    }
  }
  return std::all_of(commands->begin(), commands->end(),
                     [](const Command& c) { return !c.argv.empty(); });
}

}  // namespace

// Every counted time, one line "ROUND LABEL MS" each, so that the starts of one round can be
// compared with each other.
void write_rounds(const std::vector<Command>& commands, FILE* out) {
  for (const Command& c : commands) {
    for (size_t i = 0; i < c.times_ms.size(); ++i) {
      fprintf(out, "%d %s %.3f\n", c.rounds[i], c.label.c_str(), c.times_ms[i]);
    }
  }
}

#ifdef _WIN32
// --memory-at: each command's memory, read memory_at_ms after its start in every round.
int measure_memory(int rounds, int memory_at_ms, std::vector<Command>& commands) {
  size_t n = commands.size();
  std::vector<std::vector<double>> peaks(n), privates(n);
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < n; ++k) {
      size_t i = (static_cast<size_t>(round) + k) % n;
      Memory memory;
      long status = run_once(commands[i], false, &memory, memory_at_ms);
      if (status != 0 || memory.peak_working_set < 0) {
        fprintf(stderr, "launch_timer: %s ended with %ld or its memory could not be read\n",
                commands[i].label.c_str(), status);
        return 1;
      }
      peaks[i].push_back(memory.peak_working_set);
      privates[i].push_back(memory.private_bytes);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    printf("%-12s %10.0f %10.0f\n", commands[i].label.c_str(), median(peaks[i]),
           median(privates[i]));
  }
  return 0;
}
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  int memory_at_ms = -1;
  if (argc > 2 && strcmp(argv[1], "--memory-at") == 0) {
    memory_at_ms = atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
#endif
  FILE* rounds_out = nullptr;
  if (argc > 2 && strcmp(argv[1], "--rounds-out") == 0) {
    rounds_out = fopen(argv[2], "w");
    if (rounds_out == nullptr) {
      fprintf(stderr, "launch_timer: cannot write %s\n", argv[2]);
      return 2;
    }
    argc -= 2;
    argv += 2;
  }
  int rounds = 0;
  std::vector<Command> commands;
  if (!parse(argc, argv, &rounds, &commands)) {
    fprintf(
        stderr,
        "usage: launch_timer [--rounds-out FILE] ROUNDS LABEL [--argv0 NAME] [--path-file FILE] [--cwd DIR] PROGRAM [ARG...] [-- LABEL ...]...\n");
    return 2;
  }
#ifdef _WIN32
  if (memory_at_ms >= 0) return measure_memory(rounds, memory_at_ms, commands);
#endif
  const int warmup = 3;
  size_t n = commands.size();
  for (int round = 0; round < warmup + rounds; ++round) {
    for (size_t k = 0; k < n; ++k) {
      Command& command = commands[(round + k) % n];
      double start = now_ms();
      long status = run_once(command);
      double elapsed = now_ms() - start;
      if (status != 0) {
        fprintf(stderr, "launch_timer: %s ended with %ld; once more:\n", command.label.c_str(),
                status);
        long again = run_once(command, true);
        fprintf(stderr, "launch_timer: that time it ended with %ld\n", again);
        if (again != 0) return 1;
        // Under load Wine now and then fails to start a process at all (some one start in
        // 6,000), which a launcher reports as 127: that start is not counted.
        continue;
      }
      if (round >= warmup) {
        command.times_ms.push_back(elapsed);
        command.rounds.push_back(round - warmup);
      }
    }
  }
  if (rounds_out != nullptr) {
    write_rounds(commands, rounds_out);
    fclose(rounds_out);
  }
  for (const Command& c : commands) {
    double sum = 0;
    for (double t : c.times_ms) sum += t;
    printf("%-12s %10.3f %10.3f %10.3f\n", c.label.c_str(), median(c.times_ms),
           sum / static_cast<double>(c.times_ms.size()),
           *std::min_element(c.times_ms.begin(), c.times_ms.end()));
  }
  return 0;
}
