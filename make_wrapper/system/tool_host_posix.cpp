// make-wrapper's system calls on POSIX. Only code that knows the system lives here.
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "make_wrapper/system/tool_host.h"

extern char** environ;

namespace tool_host {

const char* const path_separators = "/";

std::string error_text(std::error_code error) { return strerror(error.value()); }

bool is_missing_error(std::error_code error) { return error.value() == ENOENT; }

bool is_in_use_error(std::error_code error) { return error.value() == ETXTBSY; }

namespace {

std::error_code system_error(int error) { return {error, std::system_category()}; }

// errno as the error of a call that failed, none when it did not.
std::error_code result_of(bool done) { return done ? std::error_code() : system_error(errno); }

FileKind kind_of(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::regular;
  if (S_ISLNK(status.st_mode)) return FileKind::symbolic_link;
  if (S_ISDIR(status.st_mode)) return FileKind::directory;
  return FileKind::other;
}

}  // namespace

FileKind kind_at(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? kind_of(status) : FileKind::none;
}

FileKind kind_behind(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? kind_of(status) : FileKind::none;
}

bool may_write_in(const std::string& dir) { return access(dir.c_str(), W_OK) == 0; }

std::error_code identity_of(const std::string& path, FileIdentity* identity) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return system_error(errno);
  *identity = {static_cast<unsigned long long>(status.st_dev),
               static_cast<unsigned long long>(status.st_ino)};
  return {};
}

namespace {

// path's components, its empty ones and "." dropped.
std::vector<std::string> components_of(const std::string& path) {
  std::vector<std::string> components;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = std::min(path.find('/', at), path.size());
    std::string component = path.substr(at, end - at);
    if (!component.empty() && component != ".") components.push_back(component);
    at = end + 1;
  }
  return components;
}

std::string joined(const std::vector<std::string>& components, const std::string& root) {
  std::string path = root;
  for (const std::string& component : components) {
    if (!path.ends_with('/')) path += '/';
    path += component;
  }
  return path;
}

}  // namespace

// The longest leading part that exists is the system's to resolve, links and ".." among them;
// what follows it is not there, so no link lies in it, and its ".." are taken by name.
std::error_code resolved_path(const std::string& path, std::string* resolved) {
  std::string absolute = path;
  if (!path.starts_with('/')) {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return system_error(errno);
    absolute = std::string(here) + "/" + path;
  }
  // "//server/share" names a share to some systems, and keeps its two slashes.
  std::string root = absolute.starts_with("//") && !absolute.starts_with("///") ? "//" : "/";
  std::vector<std::string> components = components_of(absolute);
  int error = 0;
  for (size_t existing = components.size() + 1; existing-- > 0;) {
    std::vector<std::string> head(components.begin(), components.begin() + existing);
    char named[PATH_MAX];
    if (realpath(joined(head, root).c_str(), named) == nullptr) {
      error = errno;
      continue;
    }
    std::vector<std::string> kept = components_of(named);
    std::string kept_root = existing == 0 ? root : "/";
    for (size_t i = existing; i < components.size(); ++i) {
      if (components[i] != "..") {
        kept.push_back(components[i]);
      } else if (!kept.empty()) {
        kept.pop_back();
      }
    }
    *resolved = joined(kept, kept_root);
    return {};
  }
  // Not even the root could be named.
  return system_error(error);
}

// A path that the system cannot place compares as it is given.
bool same_file(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  bool first_there = !identity_of(a, &first);
  bool second_there = !identity_of(b, &second);
  if (first_there || second_there) return first_there && second_there && first == second;
  std::string one, other;
  if (resolved_path(a, &one)) one = a;
  if (resolved_path(b, &other)) other = b;
  return one == other;
}

namespace {

// Windows compares names in the case its table folds them to; for the ASCII letters, the one
// case of each.
bool same_ignoring_case(const char* a, const std::string& b) {
  if (strlen(a) != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The entry of dir named name but for case, as Wine takes the first it meets; empty when none.
std::string entry_ignoring_case(const std::string& dir, const std::string& name) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return "";
  std::string found;
  while (struct dirent* entry = readdir(listing)) {
    if (same_ignoring_case(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

std::string spelled_as_windows_finds(const std::string& path) {
  if (!path.starts_with('/')) return path;
  std::string root = path.starts_with("//") && !path.starts_with("///") ? "//" : "/";
  std::vector<std::string> components = components_of(path);
  std::vector<std::string> found;
  for (size_t i = 0; i < components.size(); ++i) {
    std::string dir = joined(found, root);
    struct stat status;
    std::string name = components[i];
    if (name != ".." && lstat(joined({name}, dir).c_str(), &status) != 0) {
      std::string other = entry_ignoring_case(dir, name);
      if (other.empty()) {
        found.insert(found.end(), components.begin() + static_cast<long>(i), components.end());
        break;
      }
      name = other;
    }
    found.push_back(name);
  }
  std::string spelled = joined(found, root);
  if (path.ends_with('/') && !spelled.ends_with('/')) spelled += '/';
  return spelled;
}

bool posix_missing_as_spelled(const std::string& posix) {
  return kind_behind(posix) == FileKind::none;
}

std::error_code own_file(std::string* path) {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length < 0) return system_error(errno);
  if (static_cast<size_t>(length) == sizeof self) return system_error(ENAMETOOLONG);
  path->assign(self, static_cast<size_t>(length));
  return {};
}

std::string variable(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

std::string system_name() {
  struct utsname names;
  return uname(&names) == 0 ? names.sysname : "";
}

// An empty entry is the current directory, as the shell reads it.
std::string find_on_search_path(const std::string& program, const std::string& path) {
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = std::min(path.find(':', at), path.size());
    std::string dir = path.substr(at, end - at);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

// The mode as the umask leaves it, as for any new file.
std::error_code write_new_file(const std::string& path, const std::vector<std::string_view>& pieces,
                               bool executable) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, executable ? 0777 : 0666);
  if (fd < 0) return system_error(errno);
  bool whole = true;
  for (std::string_view text : pieces) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t written = write(fd, text.data() + done, text.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
    whole = done == text.size();
    if (!whole) break;
  }
  int error = errno;
  bool closed = close(fd) == 0;
  if (!whole) return system_error(error);
  return result_of(closed);
}

namespace {

// Reads a regular file into *text, up to limit bytes; anything else is an error. Opened without
// waiting, so that a FIFO in the file's place does not hold the run.
std::error_code read_regular(const std::string& path, size_t limit, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return system_error(EINVAL);
  }
  char buffer[65536];
  ssize_t got = 0;
  while (text->size() < limit &&
         (got = read(fd, buffer, std::min(sizeof buffer, limit - text->size()))) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text->append(buffer, static_cast<size_t>(got));
  }
  int error = errno;
  close(fd);
  return got >= 0 ? std::error_code() : system_error(error);
}

}  // namespace

std::error_code read_regular_file(const std::string& path, std::string* text) {
  return read_regular(path, SIZE_MAX, text);
}

std::error_code read_file_head(const std::string& path, size_t size, std::string* head) {
  return read_regular(path, size, head);
}

std::error_code replace_file(const std::string& from, const std::string& to) {
  return result_of(rename(from.c_str(), to.c_str()) == 0);
}

std::error_code exchange_files(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
  return result_of(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0);
#else
  return system_error(ENOSYS);
#endif
}

std::error_code names_in_directory(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return system_error(errno);
  // readdir says its end and its error alike, by null: only errno tells them apart.
  errno = 0;
  while (const dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  int error = errno;
  closedir(stream);
  return error == 0 ? std::error_code() : system_error(error);
}

std::error_code link_file(const std::string& from, const std::string& to) {
  return result_of(link(from.c_str(), to.c_str()) == 0);
}

std::error_code remove_file(const char* path) { return result_of(unlink(path) == 0); }

std::error_code remove_directory(const char* path) { return result_of(rmdir(path) == 0); }

std::error_code make_directory(const std::string& dir, bool* made) {
  *made = mkdir(dir.c_str(), 0777) == 0;
  return *made || errno == EEXIST ? std::error_code() : system_error(errno);
}

std::error_code make_temporary_directory(const std::string& prefix, std::string* dir,
                                         std::string* parent) {
  const char* tmp = getenv("TMPDIR");
  *parent = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
  std::string work = *parent + "/" + prefix + ".XXXXXX";
  if (mkdtemp(work.data()) == nullptr) return system_error(errno);
  *dir = work;
  return {};
}

std::error_code lock_directory(const std::string& dir, Lock* lock) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  int locked = 0;
  while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    int error = errno;
    close(fd);
    return system_error(error);
  }
  *lock = {fd};
  return {};
}

void unlock(Lock lock) {
  if (lock.handle >= 0) close(static_cast<int>(lock.handle));
}

namespace {

// The program that run_program runs now, 0 when none does: the leader of a process group of its
// own, so that whatever it starts in turn ends with it.
volatile sig_atomic_t running_child = 0;
void (*clean_up_of_run)() = nullptr;

// A child cut off with the run would go on writing its output after the clean-up: it is ended,
// and waited for, first. What it started and that outlives it, ignoring the signal as a
// shell's background commands ignore INT, is killed then, while the child's ended process,
// not yet reaped, keeps its group's number from being taken by another.
void end_running_child(int signal_number) {
  pid_t child = running_child;
  if (child <= 0) return;
  kill(-child, signal_number);
  siginfo_t ended;
  while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  kill(-child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  running_child = 0;
}

void clean_up_and_end(int signal_number) {
  end_running_child(signal_number);
  if (clean_up_of_run != nullptr) clean_up_of_run();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

constexpr int cut_off_signals[] = {SIGINT, SIGTERM, SIGHUP};
sigset_t mask_before_hold;

void hold(sigset_t* previous) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : cut_off_signals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, previous);
}

std::vector<char*> words_of(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  return argv;
}

bool is_dropped(const char* entry, std::span<const char* const> dropped) {
  for (const char* name : dropped) {
    size_t length = strlen(name);
    if (strncmp(entry, name, length) == 0 && entry[length] == '=') return true;
  }
  return false;
}

// Starts argv in a process group of its own, so that a cut-off run can end all it started. The
// child is known to the signal handler from its first moment: it starts with the signals held,
// as they are in the run until it is recorded, and gets the run's own mask back. Hands back
// posix_spawnp's error.
int start_in_own_group(char* const* argv, const posix_spawn_file_actions_t* actions,
                       char* const* envp, pid_t* child) {
  sigset_t previous;
  hold(&previous);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &previous);
  int error = posix_spawnp(child, argv[0], actions, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) running_child = *child;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

// Waits for child: its exit status, or -1 when it did not end normally.
int wait_for(pid_t child) {
  int status = 0;
  int waited = 0;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

void clean_up_when_cut_off(void (*clean_up)()) {
  clean_up_of_run = clean_up;
  for (int signal_number : cut_off_signals) signal(signal_number, clean_up_and_end);
}

void hold_interrupts() { hold(&mask_before_hold); }

void release_interrupts() { sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr); }

ProgramRun run_program(const std::vector<std::string>& command,
                       std::span<const char* const> dropped) {
  std::vector<char*> argv = words_of(command);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!is_dropped(*entry, dropped)) envp.push_back(*entry);
  }
  envp.push_back(nullptr);
  pid_t child = 0;
  int error = start_in_own_group(argv.data(), nullptr, envp.data(), &child);
  if (error != 0) return {-1, system_error(error), false};
  int status = wait_for(child);
  running_child = 0;
  return {status, {}, false};
}

namespace {

long long now_in_milliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads what the child writes into reading until it closes its end, within bounds; what it
// passed is marked in *run.
void read_bounded(int reading, OutputBounds bounds, std::string* out, ProgramRun* run) {
  long long deadline = now_in_milliseconds() + bounds.milliseconds;
  char buffer[4096];
  for (;;) {
    long long left = deadline - now_in_milliseconds();
    if (left <= 0) {
      run->too_slow = true;
      return;
    }
    struct pollfd waiting = {reading, POLLIN, 0};
    int ready = poll(&waiting, 1, static_cast<int>(left));
    if (ready <= 0) continue;
    ssize_t n = read(reading, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    out->append(buffer, static_cast<size_t>(n));
    if (out->size() > bounds.bytes) {
      run->too_long = true;
      return;
    }
  }
}

}  // namespace

ProgramRun output_of(const std::vector<std::string>& command, OutputBounds bounds,
                     std::string* out) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {-1, system_error(errno), true};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  std::vector<char*> argv = words_of(command);
  pid_t child = 0;
  int error = start_in_own_group(argv.data(), &actions, environ, &child);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    return {-1, system_error(error), false};
  }
  ProgramRun run;
  read_bounded(ends[0], bounds, out, &run);
  close(ends[0]);
  if (run.too_slow || run.too_long) kill(-child, SIGKILL);
  run.status = wait_for(child);
  running_child = 0;
  if (run.too_slow || run.too_long) run.status = -1;
  return run;
}

const bool native_paths_are_windows = false;

void wine_drives(std::string* dosdevices,
                 std::vector<std::pair<std::string, std::string>>* drives) {
  std::string prefix = variable("WINEPREFIX");
  if (prefix.empty() && !variable("HOME").empty()) prefix = variable("HOME") + "/.wine";
  *dosdevices = prefix.empty() ? "" : prefix + "/dosdevices";
  drives->clear();
  DIR* dir = prefix.empty() ? nullptr : opendir(dosdevices->c_str());
  if (dir == nullptr) return;
  while (const struct dirent* entry = readdir(dir)) {
    std::string link = *dosdevices + "/" + entry->d_name;
    char target[PATH_MAX];
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target) continue;
    // Wine follows the link through the file system: a relative one lies where the link's
    // directory truly is, which a prefix reached through a symbolic link does not spell. A link
    // to nothing stays as it says.
    struct stat status;
    bool reaches = stat(link.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    std::string resolved;
    if (!reaches || resolved_path(link, &resolved)) {
      resolved.assign(target, static_cast<size_t>(length));
    }
    drives->emplace_back(entry->d_name, resolved);
  }
  closedir(dir);
  // The directory's order is the file system's; ties between drives go by name.
  std::sort(drives->begin(), drives->end());
}

std::error_code wine_windows_name(const std::string&, std::string*) {
  return system_error(ENOTSUP);
}

}  // namespace tool_host
