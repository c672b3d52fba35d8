#include "generator/making.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A name that no other run on this machine uses at the same time.
std::string name_of_this_run(const std::string& dir, const std::string& name) {
  static int count = 0;
  return dir + "/." + name + "." + std::to_string(getpid()) + "-" + std::to_string(++count) +
         ".partial";
}

// The files a run has made and not yet moved into place, removed again when the run is cut off;
// fixed buffers, since a signal handler may touch nothing else.
constexpr int max_cleanup_paths = 4;
char cleanup_files[max_cleanup_paths][4096];
char cleanup_dirs[max_cleanup_paths][4096];

void remember(char (*paths)[4096], const std::string& path) {
  for (int i = 0; i < max_cleanup_paths; ++i) {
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

void clean_up_and_end(int signal_number) {
  clean_up();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void clean_up_when_cut_off() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, clean_up_and_end);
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
  pid_t child = 0;
  int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) {
    *problem = "cannot start " + command[0] + ": " + strerror(error) + "\n";
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// Moves source and wrapper into place as one: a run at once with this one, for the same
// directory, moves its pair before or after, never between.
bool move_into_place(const std::string& libs_dir, const std::string& partial_source,
                     const std::string& source, const std::string& partial_output,
                     const std::string& output) {
  int lock = open(libs_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0) flock(lock, LOCK_EX);
  bool moved = rename(partial_source.c_str(), source.c_str()) == 0 &&
               rename(partial_output.c_str(), output.c_str()) == 0;
  if (lock >= 0) close(lock);
  return moved;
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
    return "cannot write the wrapper's source: " + std::string(strerror(errno));
  }
  std::vector<std::string> command = job.compile_head;
  command.push_back(part);
  command.insert(command.end(), job.compile_tail.begin(), job.compile_tail.end());
  command.insert(command.end(), {"-o", partial_output});
  std::string start_problem;
  int status = run(command, &start_problem);
  if (status != 0) {
    return start_problem + "compiling the wrapper " + job.output + " failed" +
           (status > 0 ? " with status " + std::to_string(status) : "") + ": " + joined(command);
  }
  return "";
}

}  // namespace

std::string make_wrapper_files(const WrapperJob& job) {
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
    problem = "cannot write the wrapper's source: " + std::string(strerror(errno));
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
  if (!move_into_place(libs_dir, partial_source, job.source, partial_output, job.output)) {
    int error = errno;
    clean_up();
    return "cannot move the wrapper into place as " + job.output + ": " + strerror(error);
  }
  forget(cleanup_files, partial_source);
  forget(cleanup_files, partial_output);
  forget(cleanup_dirs, libs_dir);
  clean_up();
  return "";
}
