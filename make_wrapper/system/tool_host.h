// The system calls of make-wrapper, the tool that makes wrappers: files, directories, the
// processes it starts, the interrupts that cut a run off, and what it learns of its host.
//
// tool_host_posix.cpp holds the POSIX side (Linux, and any system with the same calls),
// tool_host_windows.cpp the Windows side, where every path is UTF-8 and reaches the system as
// UTF-16, whatever the code page. The build picks one of the two; nothing else of the tool knows
// which system it runs on. Like the wrapper's runtime seam, this one depends on nothing of ours.
//
// A call that can fail hands back the system's code for why (errno, GetLastError) as a
// std::error_code, empty when it did not fail; error_text() words one as the system does. No call
// words a failure of its own: what it was doing is its caller's to say.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tool_host {

// The characters that separate a path's components: "/" on POSIX, "\" and "/" on Windows.
extern const char* const path_separators;

// The system's words for error, without a line break.
std::string error_text(std::error_code error);

// Whether error says that the file or directory named is not there.
bool is_missing_error(std::error_code error);

enum class FileKind { none, regular, symbolic_link, directory, other };

// What stands at path, itself when it is a symbolic link (a reparse point on Windows).
FileKind kind_at(const std::string& path);

// What stands at path, its symbolic links followed: none when nothing does.
FileKind kind_behind(const std::string& path);

// Whether the process may make files in the directory dir.
bool may_write_in(const std::string& dir);

// Which file a path names, as the system tells files apart: the volume's serial number and the
// file's index on Windows, the device and the inode on POSIX.
struct FileIdentity {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file or directory that path names, its links followed, into *identity.
std::error_code identity_of(const std::string& path, FileIdentity* identity);

// path as the system names it: absolute, "." and ".." taken as the system takes them (through
// the links before them on POSIX, by name on Windows), and, as far as it exists, spelled as it
// stands on disk, its links followed (on Windows also its case and its long names); the rest of
// a path whose end is not there yet as the system normalises it (on Windows: its separators,
// trailing dots and blanks), into *resolved. Where the system cannot name what is there, as
// the rest: on POSIX from a directory it may not search on; on Windows the whole, on a volume
// that names none of its files. An error when the system cannot place path at all: on POSIX, a
// relative path while the current directory is gone; on Windows, one it cannot make absolute.
std::error_code resolved_path(const std::string& path, std::string* resolved);

// Whether a and b name the same file: by identity where both exist, otherwise by their resolved
// paths compared as the system compares names (case ignored on Windows).
bool same_file(const std::string& a, const std::string& b);

// To a POSIX host, a path that came from a Windows form, whose components Windows (and Wine)
// find without regard to case: each component that is not there as spelled, but is there in
// another case, in that directory's spelling. path itself where nothing else is found, and on
// Windows, whose own calls ignore case.
std::string spelled_as_windows_finds(const std::string& path);

// Whether the host says that nothing stands at the POSIX path posix as it is spelled, case and
// all: on POSIX, whose calls take a path only so, nothing behind it; to a Windows program under
// Wine, whose file calls find a name in any case, nothing there in any case, or a component that
// its directory lists only in another case (Wine lists no entry of its prefix's own directory,
// which so counts as spelled). False where the host cannot say: on Windows itself, and for a
// path that holds "..", which only the host's own calls resolve.
bool posix_missing_as_spelled(const std::string& posix);

// The file this process runs from, symbolic links followed, into *path.
std::error_code own_file(std::string* path);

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
// a mode, and writes pieces into it, one after the other; on failure the file may be left there.
// Where the interrupts come on a thread of their own (Windows), a run cut off meanwhile waits until
// the file is closed, so that it removes no file that is open, which Windows would keep.
std::error_code write_new_file(const std::string& path, const std::vector<std::string_view>& pieces,
                               bool executable);

// Reads a regular file whole into *text; anything else is an error. A FIFO in the file's place
// does not hold the run.
std::error_code read_regular_file(const std::string& path, std::string* text);

// Reads at most size bytes from the start of a regular file into *head, as read_regular_file
// reads the whole.
std::error_code read_file_head(const std::string& path, size_t size, std::string* head);

// Moves the file from to the name to, replacing what is there.
std::error_code replace_file(const std::string& from, const std::string& to);

// Swaps the files at a and b, both of which must be there, in one step: each name stays taken
// throughout. An error where the system or the file system cannot, and then nothing moved.
std::error_code exchange_files(const std::string& a, const std::string& b);

// Gives the file from a second name, to, which must not be there yet (a hard link): the file
// itself, not a copy, whatever from is later replaced by. An error too where the file system
// has no such names.
std::error_code link_file(const std::string& from, const std::string& to);

// Whether error says that a file could not be replaced because it is in use (a running program
// on Windows, which can be renamed but not replaced or removed).
bool is_in_use_error(std::error_code error);

// The names of the entries of the directory dir, "." and ".." not among them, into *names.
std::error_code names_in_directory(const std::string& dir, std::vector<std::string>* names);

// Removes a file or an empty directory. Safe to call while a run is cut off.
std::error_code remove_file(const char* path);
std::error_code remove_directory(const char* path);

// Makes the directory dir; *made says whether it did, or found one there already.
std::error_code make_directory(const std::string& dir, bool* made);

// Makes a directory of its own, named prefix and a unique ending, in the system's directory for
// temporary files, into *dir; *parent is the directory it is in, or was to be in.
std::error_code make_temporary_directory(const std::string& prefix, std::string* dir,
                                         std::string* parent);

// Takes a lock that one process at a time holds, for the directory dir, waiting for it, into
// *lock; each lock taken is given back with unlock. An error when it cannot be taken, and then
// there is nothing to give back.
struct Lock {
  long long handle = -1;
};
std::error_code lock_directory(const std::string& dir, Lock* lock);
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

// What became of a program run: its exit status, or -1 when it did not end normally or did not
// start; then error is the system's code for why it did not start, or, with no_pipe, why no pipe
// for its output could be made.
struct ProgramRun {
  int status = -1;
  std::error_code error;
  bool no_pipe = false;
  bool too_slow = false;  // output_of's: it gave no answer within the time of its bounds
  bool too_long = false;  // output_of's: it wrote more than the bytes of its bounds
};

// Runs command (a program found on the search path and its arguments) with the environment less
// the variables named in dropped, and waits for it.
ProgramRun run_program(const std::vector<std::string>& command,
                       std::span<const char* const> dropped);

// What output_of lets a command take: at most so many milliseconds, and so many bytes of output.
struct OutputBounds {
  unsigned milliseconds;
  size_t bytes;
};

// Runs command as run_program does, with its standard output into *out. A command that runs
// longer or writes more than bounds allow is ended, with what it started, and waited for: its
// run says which bound it passed. A run cut off ends it as it ends run_program's.
ProgramRun output_of(const std::vector<std::string>& command, OutputBounds bounds,
                     std::string* out);

// Whether the file system takes paths in Windows form, as on Windows, rather than POSIX form.
extern const bool native_paths_are_windows;

// The drives of the Wine prefix that this host's programs see: the directory of the prefix's
// drive links (a POSIX path, ".../dosdevices") into *dosdevices, and each drive's name ("d:")
// and where its link points ("/b", "../drive_c") into *drives, by name. On POSIX the prefix in
// WINEPREFIX, else ~/.wine, its links as they stand in the file system, each that reaches a
// directory followed through it as Wine follows it (*dosdevices empty when neither variable is
// set); to a Windows program under Wine the prefix it runs in, each drive whose link reaches the
// directory that Wine's file calls reach for the drive now: as Wine's mount manager gave it when
// the server started, or, for a drive linked or changed since, whose target no Windows call
// gives, and for a link that leads through symbolic links, as the host's own realpath resolves
// it (run as a host program, within bounds), and a drive that reaches nothing by the link as the
// mount manager gives it, as on POSIX; on Windows itself, none.
void wine_drives(std::string* dosdevices, std::vector<std::pair<std::string, std::string>>* drives);

// To a Windows program under Wine, the Windows form ("D:\b\x") that Wine's own file calls give
// the POSIX path posix now, by the drive whose directory holds it; an error when no drive does,
// or on any other host.
std::error_code wine_windows_name(const std::string& posix, std::string* windows);

}  // namespace tool_host
