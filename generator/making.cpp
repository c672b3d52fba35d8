#include "generator/making.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace {

// The longest file name, in bytes, that the file systems make-wrapper writes to take.
constexpr size_t longest_file_name = NAME_MAX;

// A name that no other run on this machine uses at the same time, which fits wherever name
// does: name is cut, at the start of a character, to leave room for what marks the run.
std::string name_of_this_run(const std::string& dir, const std::string& name) {
  static int count = 0;
  // Appended piece by piece: g++ 12 takes a chain of + here for an overlapping copy (-Wrestrict).
  std::string mark = ".";
  mark += std::to_string(getpid());
  mark += "-";
  mark += std::to_string(++count);
  mark += ".partial";
  size_t kept = std::min(name.size(), longest_file_name - 1 - mark.size());
  while (kept > 0 && kept < name.size() && (name[kept] & 0xC0) == 0x80) --kept;
  std::string partial = dir;
  partial += "/.";
  partial.append(name, 0, kept);
  partial += mark;
  return partial;
}

// The files a run has made and not yet moved into place, removed again when the run is cut off;
// fixed buffers, since a signal handler may touch nothing else.
constexpr int max_cleanup_paths = 4;
char cleanup_files[max_cleanup_paths][4096];
char cleanup_dirs[max_cleanup_paths][4096];

void remember(char (*paths)[4096], const std::string& path) {
  for (int i = 0; i < max_cleanup_paths; ++i) {
    if (path == paths[i]) return;
    if (paths[i][0] != '\0') continue;
    snprintf(paths[i], sizeof paths[i], "%s", path.c_str());
    return;
  }
}

void forget(char (*paths)[4096], const std::string& path) {
  for (int i = 0; i < max_cleanup_paths; ++i) {
    if (path == paths[i]) paths[i][0] = '\0';
  }
}

// Files first, then directories, the latest made first, so that each is empty when its turn
// comes; a directory that is not empty stays.
void clean_up() {
  for (auto& file : cleanup_files) {
    if (file[0] != '\0') unlink(file);
    file[0] = '\0';
  }
  for (int i = max_cleanup_paths - 1; i >= 0; --i) {
    if (cleanup_dirs[i][0] != '\0') rmdir(cleanup_dirs[i]);
    cleanup_dirs[i][0] = '\0';
  }
}

// The compiler or linker that runs now, 0 when none does: the leader of a process group of its
// own, so that whatever it starts in turn ends with it.
volatile sig_atomic_t running_child = 0;

// A child cut off with the run would go on writing its output after the clean-up: it is ended,
// and waited for, first.
void end_running_child(int signal_number) {
  pid_t child = running_child;
  if (child <= 0) return;
  kill(-child, signal_number);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  running_child = 0;
}

void clean_up_and_end(int signal_number) {
  end_running_child(signal_number);
  clean_up();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

constexpr int cut_off_signals[] = {SIGINT, SIGTERM, SIGHUP};

void clean_up_when_cut_off() {
  for (int signal_number : cut_off_signals) signal(signal_number, clean_up_and_end);
}

// Keeps the signals that cut a run off waiting, for what must not be cut in two; *previous
// receives the mask to give back.
void hold_cut_off_signals(sigset_t* previous) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : cut_off_signals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, previous);
}

void release_cut_off_signals(const sigset_t& previous) {
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// mode as the umask leaves it, as for any new file.
bool write_new_file(const std::string& path, const std::string& text, mode_t mode = 0666) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  remember(cleanup_files, path);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  return close(fd) == 0 && done == text.size();
}

// Variables that would change what the compiler reads or writes behind its command line; the
// same settings must give the same wrapper whatever the caller's environment holds.
const char* const compiler_variables_dropped[] = {
    "CPATH",
    "C_INCLUDE_PATH",
    "CPLUS_INCLUDE_PATH",
    "OBJC_INCLUDE_PATH",
    "LIBRARY_PATH",
    "COMPILER_PATH",
    "GCC_EXEC_PREFIX",
    "DEPENDENCIES_OUTPUT",
    "SUNPRO_DEPENDENCIES",
    "GCC_COMPARE_DEBUG",
    "GCC_ROOT",
    "GCC_EXTRA_DIAGNOSTIC_OUTPUT",
};

bool is_dropped(const char* entry) {
  for (const char* name : compiler_variables_dropped) {
    size_t length = strlen(name);
    if (strncmp(entry, name, length) == 0 && entry[length] == '=') return true;
  }
  return false;
}

// Runs command and waits for it; its exit status, or -1 when it could not be started, with
// *problem saying so, or did not end normally.
int run(const std::vector<std::string>& command, std::string* problem) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!is_dropped(*entry)) envp.push_back(*entry);
  }
  envp.push_back(nullptr);
  // The child is known to the signal handler from its first moment: it starts with the signals
  // held, as they are in the run until it is recorded, and gets the run's own mask back.
  sigset_t previous;
  hold_cut_off_signals(&previous);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &previous);
  pid_t child = 0;
  int error = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (error == 0) running_child = child;
  release_cut_off_signals(previous);
  if (error != 0) {
    *problem = "cannot start " + command[0] + ": " + strerror(error) + "\n";
    return -1;
  }
  int status = 0;
  int waited = 0;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  running_child = 0;
  if (waited < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// Reads a regular file whole; false with errno set otherwise. A FIFO put in the file's place
// does not hold the run, which waits on it with its signals held.
bool read_regular_file(const std::string& path, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    errno = EINVAL;
    return false;
  }
  char buffer[65536];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text->append(buffer, static_cast<size_t>(got));
  }
  int error = errno;
  close(fd);
  errno = error;
  return got == 0;
}

// A copy of the source in place now, at kept, to put back when the wrapper cannot follow the
// new source; false with errno set when there is one and it cannot be copied. *copied says
// whether there was one.
bool keep_previous_source(const std::string& source, const std::string& kept, bool* copied) {
  std::string text;
  *copied = false;
  if (!read_regular_file(source, &text)) return errno == ENOENT;
  *copied = write_new_file(kept, text);
  return *copied;
}

// Moves source and wrapper into place together or not at all: when the wrapper cannot follow
// the source, the previous source goes back. A run at once with this one, for the same
// directory, moves its pair before or after, never between, and the signals that cut a run off
// wait until the pair has moved. An empty string, or why the pair did not move.
std::string move_into_place(const std::string& libs_dir, const std::string& partial_source,
                            const std::string& source, const std::string& partial_output,
                            const std::string& output) {
  sigset_t previous;
  hold_cut_off_signals(&previous);
  int lock = open(libs_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0) flock(lock, LOCK_EX);
  std::string kept = name_of_this_run(libs_dir, file_name_of(source));
  bool copied = false;
  std::string problem;
  if (!keep_previous_source(source, kept, &copied)) {
    problem = "cannot keep a copy of " + source + " while the new one moves in: " + strerror(errno);
  } else if (rename(partial_source.c_str(), source.c_str()) != 0) {
    problem = "cannot move the wrapper's source into place as " + source + ": " + strerror(errno);
  } else if (rename(partial_output.c_str(), output.c_str()) != 0) {
    problem = "cannot move the wrapper into place as " + output + ": " + strerror(errno);
    bool put_back =
        copied ? rename(kept.c_str(), source.c_str()) == 0 : unlink(source.c_str()) == 0;
    if (put_back) {
      copied = false;
    } else {
      problem += "; " + source + " is the new one, and the wrapper the previous one";
    }
  }
  if (copied) unlink(kept.c_str());
  forget(cleanup_files, kept);
  if (problem.empty()) {
    forget(cleanup_files, partial_source);
    forget(cleanup_files, partial_output);
  }
  if (lock >= 0) close(lock);
  release_cut_off_signals(previous);
  return problem;
}

}  // namespace

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string write_file_in_place(const std::string& path, const std::string& text) {
  clean_up_when_cut_off();
  std::string partial = name_of_this_run(directory_of(path), file_name_of(path));
  if (!write_new_file(partial, text) || rename(partial.c_str(), path.c_str()) != 0) {
    int error = errno;
    clean_up();
    return "cannot write " + path + ": " + strerror(error);
  }
  forget(cleanup_files, partial);
  return "";
}

namespace {

// What stands at path, the what of the job, that the job must not replace: a device, a FIFO,
// a socket or a directory is no earlier wrapper or source. A symbolic link is replaced itself,
// never written through. An empty string when there is nothing of that kind.
std::string not_to_be_replaced(const std::string& what, const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) {
    return "";
  }
  return "the " + what + " " + path +
         " is not a regular file, and make-wrapper replaces nothing but an earlier wrapper and "
         "its source: remove it, or make the wrapper elsewhere";
}

// Compiles the job's part into partial_output, from a directory of its own: the directory's
// name goes into no wrapper. An empty string, or what failed.
std::string compile_wrapper(const WrapperJob& job, const std::string& partial_output) {
  const char* tmp = getenv("TMPDIR");
  std::string work =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/make-wrapper.XXXXXX";
  if (mkdtemp(work.data()) == nullptr) {
    return "cannot make a directory in " + directory_of(work) + ": " + strerror(errno);
  }
  remember(cleanup_dirs, work);
  std::string part = work + "/" + file_name_of(job.source);
  if (!write_new_file(part, job.part_text)) {
    return "cannot write the wrapper's source " + job.source + ": " + strerror(errno);
  }
  std::vector<std::string> command = job.compile_head;
  command.push_back(part);
  command.insert(command.end(), job.compile_tail.begin(), job.compile_tail.end());
  command.insert(command.end(), {"-o", partial_output});
  std::string start_problem;
  int status = run(command, &start_problem);
  if (status != 0) {
    return start_problem + "compiling the wrapper " + job.output + " failed" +
           (status > 0 ? " with status " + std::to_string(status) : "") + ": " + joined(command) +
           (job.compiler_origin.empty() ? "" : "\n" + job.compiler_origin);
  }
  return "";
}

}  // namespace

std::string make_wrapper_files(const WrapperJob& job) {
  for (const auto& [what, path] : {std::pair<std::string, std::string>{"output", job.output},
                                   {"wrapper's source", job.source}}) {
    if (std::string problem = not_to_be_replaced(what, path); !problem.empty()) {
      return problem;
    }
  }
  if (size_t length = file_name_of(job.source).size(); length > longest_file_name) {
    return "the wrapper's source " + job.source + " would have a name of " +
           std::to_string(length) + " bytes, more than the " + std::to_string(longest_file_name) +
           " a file system takes: give a shorter --program-name";
  }
  clean_up_when_cut_off();
  std::string out_dir = directory_of(job.output);
  std::string libs_dir = directory_of(job.source);
  if (mkdir(libs_dir.c_str(), 0777) == 0) {
    remember(cleanup_dirs, libs_dir);
  } else if (errno != EEXIST) {
    return "cannot create " + libs_dir + ": " + strerror(errno);
  }

  std::string partial_source = name_of_this_run(libs_dir, file_name_of(job.source));
  std::string partial_output = name_of_this_run(out_dir, file_name_of(job.output));
  remember(cleanup_files, partial_output);
  std::string problem;
  if (!write_new_file(partial_source, job.source_text)) {
    problem = "cannot write the wrapper's source " + job.source + ": " + strerror(errno);
  } else if (!job.image.empty()) {
    // Executable, as the linker leaves a compiled wrapper.
    if (!write_new_file(partial_output, job.image, 0777)) {
      problem = "cannot write the wrapper " + job.output + ": " + strerror(errno);
    }
  } else {
    problem = compile_wrapper(job, partial_output);
  }
  if (!problem.empty()) {
    clean_up();
    return problem;
  }
  if (std::string problem =
          move_into_place(libs_dir, partial_source, job.source, partial_output, job.output);
      !problem.empty()) {
    clean_up();
    return problem;
  }
  forget(cleanup_dirs, libs_dir);
  clean_up();
  return "";
}
