// The system calls of make-wrapper, the tool that makes wrappers: files, directories, the
// processes it starts, the interrupts that cut a run off, and what it learns of its host.
//
// tool_host_posix.cpp holds the POSIX side (Linux, and any system with the same calls),
// tool_host_windows.cpp the Windows side, where every path is UTF-8 and reaches the system as
// UTF-16, whatever the code page. The build picks one of the two; nothing else of the tool knows
// which system it runs on. Like the wrapper's runtime seam, this one depends on nothing of ours.
//
// A call that fails says so in its result; tool_host::last_error() then holds the system's code
// for why, which error_text() words as the system does.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tool_host {

// The characters that separate a path's components: "/" on POSIX, "\" and "/" on Windows.
extern const char* const path_separators;

// The system's code for why the last call failed (errno, GetLastError), and its words for one.
int last_error();
std::string error_text(int error);

// Whether error says that the file or directory named is not there.
bool is_missing_error(int error);

enum class FileKind { none, regular, symbolic_link, directory, other };

// What stands at path, itself when it is a symbolic link (a reparse point on Windows).
FileKind kind_at(const std::string& path);

// What stands at path, its symbolic links followed: none when nothing does.
FileKind kind_behind(const std::string& path);

// Whether the process may make files in the directory dir.
bool may_write_in(const std::string& dir);

// path made absolute as the system will name it (links resolved where the system resolves
// them); path itself when the system cannot say.
std::string absolute_path(const std::string& path);

// The file this process runs from, symbolic links followed; empty when the system cannot say.
std::string own_file();

// The value of the variable name, empty when it is not set.
std::string variable(const char* name);

// The system's own name for itself (uname's sysname, "CYGWIN_NT-10.0"); empty where there is
// none but the Windows API's.
std::string system_name();

// The first file named program (with ".exe" on Windows) in the directories of the search path
// value, which is PATH's; empty when there is none.
std::string find_on_search_path(const std::string& program, const std::string& path);

// A number that no other process on this machine has while this one runs.
unsigned long process_id();

// Makes a file at path that must not be there yet, executable when asked where files have such
// a mode, and writes text into it; false on failure, with the file perhaps left there.
bool write_new_file(const std::string& path, const std::string& text, bool executable);

// Reads a regular file whole into *text; false otherwise. A FIFO in the file's place does not
// hold the run.
bool read_regular_file(const std::string& path, std::string* text);

// Moves the file from to the name to, replacing what is there; false on failure.
bool replace_file(const std::string& from, const std::string& to);

// Whether last_error() says that to could not be replaced because its file is in use (a running
// program on Windows, which can be renamed but not replaced or removed).
bool is_in_use_error(int error);

// The names of the entries of the directory dir, "." and ".." not among them; none when it
// cannot be read.
std::vector<std::string> names_in_directory(const std::string& dir);

// Removes a file or an empty directory; false on failure. Safe to call while a run is cut off.
bool remove_file(const char* path);
bool remove_directory(const char* path);

enum class Made { made, existed, failed };

// Makes the directory dir.
Made make_directory(const std::string& dir);

// Makes a directory of its own, named prefix and a unique ending, in the system's directory for
// temporary files; its path, or empty on failure with *parent the directory it was to be in.
std::string make_temporary_directory(const std::string& prefix, std::string* parent);

// Takes a lock that one process at a time holds, for the directory dir, waiting for it; each
// lock taken is given back with unlock.
struct Lock {
  long long handle = -1;
};
Lock lock_directory(const std::string& dir);
void unlock(Lock lock);

// Has the run cut off by an interrupt (INT, TERM, HUP on POSIX; Ctrl-C, Ctrl-Break and the
// console's closing on Windows): the program that run_program runs is ended with what it
// started, and waited for, then clean_up runs and the process ends as the interrupt ends it.
// clean_up may only call remove_file and remove_directory.
void clean_up_when_cut_off(void (*clean_up)());

// Keeps the interrupts that cut a run off waiting until release_interrupts, for what must not be
// cut in two; the two come in pairs, never nested.
void hold_interrupts();
void release_interrupts();

// Runs command (a program found on the search path and its arguments) with the environment less
// the variables named in dropped, and waits for it: its exit status, or -1 when it could not be
// started, with *problem saying so, or did not end normally.
int run_program(const std::vector<std::string>& command, std::span<const char* const> dropped,
                std::string* problem);

// Runs command as run_program does, with its standard output into *out; its exit status, or -1
// with *problem set when it could not be started or did not end normally.
int output_of(const std::vector<std::string>& command, std::string* out, std::string* problem);

// Whether the file system takes paths in Windows form, as on Windows, rather than POSIX form.
extern const bool native_paths_are_windows;

// To a Windows program under Wine: the directory of the prefix's drive links (a POSIX path,
// ".../dosdevices") into *dosdevices, and each drive's name ("d:") and where its link points
// ("/b", "../drive_c"), as Wine's own mount manager reads them, into *drives. False where there
// is no Wine underneath (Linux, Windows itself).
bool wine_drives(std::string* dosdevices, std::vector<std::pair<std::string, std::string>>* drives);

}  // namespace tool_host
