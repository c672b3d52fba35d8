// in_process_timer: what the wrapper's own steps cost inside one process, for a Windows build run
// under Wine, where Google Benchmark is not at hand. Measures, with the candidates' rounds
// interleaved so that a drift of the machine's speed falls on all of them alike:
//   - the spawn quoting on the host benchmark's vectors of 32 KiB, per byte, beside the runtime's
//     strpbrk over the same bytes, the scan that the quoting once made of every argument;
//   - locating the running wrapper, per call, for each spelling a search gives of its own file,
//     beside one read of a file's identity and one of its full path;
//   - the file-status call on a file that is not there, which the search makes for every PATH
//     entry before the wrapper's own directory, in a small directory and in Wine's system32;
//   - the candidate calls for that question, the runtime's, the system's and ntdll's, each on a
//     file missing from a directory, from an empty one, in a directory that is not there, and
//     found; and a whole search through 50 directories, per entry, by the search's own calls,
//     by the system's search given the list, and relative to a handle of their common directory.
//
//   in_process_timer [ROUNDS [LABEL-PART]]   (default 15 rounds, every candidate)
//
// Prints one line a candidate: its label, then the median and least cost of one unit (a byte or
// a call) in nanoseconds over the rounds. Not a test.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/launch/windows_clock.h"
#include "bench/quoting_inputs.h"
#include "launcher/spawn_quoting.h"
#include "paths/running_wrapper.h"
#include "platform/runtime.h"
#include "support/memory.h"

namespace {

double now_ns() { return 1e6 * windows_clock_ms(); }

// A vector of arguments with the pointers the quoting takes.
struct Vector {
  std::vector<std::string> arguments;
  std::vector<const char*> argv;
  size_t bytes = 0;
};

Vector vector_of(std::vector<std::string> arguments) {
  Vector vector{std::move(arguments), {}, 0};
  for (const std::string& argument : vector.arguments) {
    vector.argv.push_back(argument.c_str());
    vector.bytes += argument.size();
  }
  vector.argv.push_back(nullptr);
  return vector;
}

void quote_and_release(const Vector& vector) {
  const char** quoted = quote_spawn_args(vector.argv.data());
  for (size_t i = 0; quoted[i] != nullptr; ++i) {
    if (quoted[i] != vector.argv[i]) free(const_cast<char*>(quoted[i]));
  }
  free(quoted);
}

// Keeps the scans' results from being thrown away.
volatile size_t scan_hits = 0;

void scan_with_strpbrk(const Vector& vector) {
  for (size_t i = 0; vector.argv[i] != nullptr; ++i) {
    if (strpbrk(vector.argv[i], spawn_special_chars) != nullptr) scan_hits = scan_hits + 1;
  }
}

void locate_and_release(const char* found) {
  free(locate_running_wrapper(found != nullptr ? copy_string(found) : nullptr));
}

struct Candidate {
  std::string label;
  double units;  // in one call of run
  void (*run)(const void* input);
  const void* input;
  std::vector<double> ns_per_unit;
};

// One round of a candidate: as many calls as fill some 20 ms, after one that is not counted.
double time_round(const Candidate& candidate) {
  candidate.run(candidate.input);
  size_t calls = 0;
  double start = now_ns();
  double elapsed = 0;
  do {
    candidate.run(candidate.input);
    ++calls;
    elapsed = now_ns() - start;
  } while (elapsed < 20e6);
  return elapsed / (static_cast<double>(calls) * candidate.units);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void run_vector(const void* input) { quote_and_release(*static_cast<const Vector*>(input)); }
void scan_vector(const void* input) { scan_with_strpbrk(*static_cast<const Vector*>(input)); }
void run_locate(const void* input) { locate_and_release(static_cast<const char*>(input)); }
void read_identity(const void* input) {
  platform::FileIdentity identity;
  platform::read_file_identity(static_cast<const char*>(input), &identity);
}
void read_mode(const void* input) {
  unsigned short mode;
  platform::read_file_mode(static_cast<const char*>(input), &mode);
}
void read_full_path(const void* input) {
  free(platform::make_full_path(static_cast<const char*>(input)));
}

// The candidate calls for the search's question, whether a file is there and of what kind, each
// given the path in the form it takes: the narrow ones the search's own text, the wide ones its
// UTF-16 units, converted beforehand.
struct Probe {
  const char* narrow;
  std::wstring wide;
};
Probe probe_of(const std::string& path) {
  Probe probe{path.c_str(), std::wstring(path.size() + 1, L'\0')};
  int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, probe.wide.data(),
                                  static_cast<int>(probe.wide.size()));
  probe.wide.resize(units > 0 ? static_cast<size_t>(units) - 1 : 0);
  return probe;
}
const Probe& probe(const void* input) { return *static_cast<const Probe*>(input); }
volatile unsigned long probe_hits = 0;
void probe_stat(const void* input) {
  struct ::_stat status;
  if (::_stat(probe(input).narrow, &status) == 0) probe_hits = probe_hits + 1;
}
void probe_wstat(const void* input) {
  struct ::_stat status;
  if (::_wstat(probe(input).wide.c_str(), &status) == 0) probe_hits = probe_hits + 1;
}
void probe_attributes_a(const void* input) {
  if (GetFileAttributesA(probe(input).narrow) != INVALID_FILE_ATTRIBUTES) {
    probe_hits = probe_hits + 1;
  }
}
void probe_attributes_w(const void* input) {
  if (GetFileAttributesW(probe(input).wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
    probe_hits = probe_hits + 1;
  }
}
void probe_attributes_ex_w(const void* input) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(probe(input).wide.c_str(), GetFileExInfoStandard, &data)) {
    probe_hits = probe_hits + 1;
  }
}
void probe_find_basic(const void* input) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(probe(input).wide.c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  probe_hits = probe_hits + 1;
  FindClose(find);
}
void probe_open(const void* input) {
  HANDLE file = CreateFileW(probe(input).wide.c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  probe_hits = probe_hits + 1;
  CloseHandle(file);
}

// The same question asked of ntdll directly, by its functions looked up at run time (a wrapper
// imports only KERNEL32.dll and msvcrt.dll), with the NT form of the path made beforehand:
// case-blind as every call above asks, and case-exact (no OBJ_CASE_INSENSITIVE), which Windows
// answers differently for a name that differs in letter case alone.
using QueryAttributes = NTSTATUS(NTAPI*)(POBJECT_ATTRIBUTES, void*);
using OpenFile = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, ULONG,
                                  ULONG);
using QueryDirectory = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PIO_APC_ROUTINE, void*, PIO_STATUS_BLOCK,
                                        void*, ULONG, FILE_INFORMATION_CLASS, BOOLEAN,
                                        PUNICODE_STRING, BOOLEAN);
using Close = NTSTATUS(NTAPI*)(HANDLE);
struct Ntdll {
  QueryAttributes query_attributes;
  QueryAttributes query_full_attributes;
  OpenFile open_file;
  QueryDirectory query_directory;
  Close close;
};
Ntdll ntdll;

void load_ntdll() {
  HMODULE module = GetModuleHandleA("ntdll.dll");
  auto get = [module](const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(module, name));
  };
  ntdll.query_attributes = reinterpret_cast<QueryAttributes>(get("NtQueryAttributesFile"));
  ntdll.query_full_attributes = reinterpret_cast<QueryAttributes>(get("NtQueryFullAttributesFile"));
  ntdll.open_file = reinterpret_cast<OpenFile>(get("NtOpenFile"));
  ntdll.query_directory = reinterpret_cast<QueryDirectory>(get("NtQueryDirectoryFile"));
  ntdll.close = reinterpret_cast<Close>(get("NtClose"));
}

// A path's NT form ("\??\" and the full path with "\"), and its directory and file name apart,
// for the calls that ask a directory; made once and never moved, since the counted strings point
// into its own texts.
struct NtProbe {
  std::wstring path;
  UNICODE_STRING name;
  std::wstring directory_path;
  UNICODE_STRING directory;
  std::wstring file_name;
  UNICODE_STRING mask;
};
void set_unicode(UNICODE_STRING* string, std::wstring& text) {
  string->Buffer = text.data();
  string->Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  string->MaximumLength = string->Length;
}
NtProbe* nt_probe_of(const std::string& full_path) {
  auto* probe = new NtProbe;
  std::wstring wide = probe_of(full_path).wide;
  for (wchar_t& unit : wide) {
    if (unit == L'/') unit = L'\\';
  }
  probe->path = L"\\??\\" + wide;
  size_t slash = probe->path.rfind(L'\\');
  probe->directory_path = probe->path.substr(0, slash);
  probe->file_name = probe->path.substr(slash + 1);
  set_unicode(&probe->name, probe->path);
  set_unicode(&probe->directory, probe->directory_path);
  set_unicode(&probe->mask, probe->file_name);
  return probe;
}
const NtProbe& nt_probe(const void* input) { return *static_cast<const NtProbe*>(input); }
OBJECT_ATTRIBUTES attributes_of(const UNICODE_STRING& name, ULONG flags) {
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, const_cast<UNICODE_STRING*>(&name), flags, nullptr,
                             nullptr);
  return attributes;
}
void nt_query(const void* input, QueryAttributes query, ULONG flags) {
  OBJECT_ATTRIBUTES attributes = attributes_of(nt_probe(input).name, flags);
  unsigned char information[64];
  if (query(&attributes, information) >= 0) probe_hits = probe_hits + 1;
}
void probe_nt_attributes(const void* input) {
  nt_query(input, ntdll.query_attributes, OBJ_CASE_INSENSITIVE);
}
void probe_nt_attributes_exact(const void* input) { nt_query(input, ntdll.query_attributes, 0); }
void probe_nt_full_attributes(const void* input) {
  nt_query(input, ntdll.query_full_attributes, OBJ_CASE_INSENSITIVE);
}
void nt_open(const void* input, ULONG flags) {
  OBJECT_ATTRIBUTES attributes = attributes_of(nt_probe(input).name, flags);
  IO_STATUS_BLOCK status;
  HANDLE file;
  if (ntdll.open_file(&file, FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &status,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      FILE_SYNCHRONOUS_IO_NONALERT) < 0) {
    return;
  }
  probe_hits = probe_hits + 1;
  ntdll.close(file);
}
void probe_nt_open(const void* input) { nt_open(input, OBJ_CASE_INSENSITIVE); }
void probe_nt_open_exact(const void* input) { nt_open(input, 0); }
// The directory opened and asked for the one name, as a mask without wildcards.
void probe_nt_directory(const void* input) {
  OBJECT_ATTRIBUTES attributes = attributes_of(nt_probe(input).directory, OBJ_CASE_INSENSITIVE);
  IO_STATUS_BLOCK status;
  HANDLE directory;
  if (ntdll.open_file(&directory, FILE_LIST_DIRECTORY | SYNCHRONIZE, &attributes, &status,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT) < 0) {
    return;
  }
  alignas(8) unsigned char entries[1024];
  UNICODE_STRING mask = nt_probe(input).mask;
  if (ntdll.query_directory(directory, nullptr, nullptr, nullptr, &status, entries, sizeof entries,
                            FileDirectoryInformation, TRUE, &mask, TRUE) >= 0) {
    probe_hits = probe_hits + 1;
  }
  ntdll.close(directory);
}

// A whole search through a list of directories, the program's own last, per entry: the search's
// own questions one after another, and the system's searches given the list in one call.
struct SearchList {
  std::vector<std::string> candidates;  // each directory and "/" and the name, in order
  std::wstring list;                    // the directories, ";" between them
  std::wstring name;
  HANDLE common = nullptr;             // the directory of all but the last, for search_relative
  std::vector<std::wstring> relative;  // their names relative to it, the last in full
};
const SearchList& search_list(const void* input) { return *static_cast<const SearchList*>(input); }
void search_by_stat(const void* input) {
  for (const std::string& candidate : search_list(input).candidates) {
    struct ::_stat status;
    if (::_stat(candidate.c_str(), &status) == 0) {
      probe_hits = probe_hits + 1;
      return;
    }
  }
}
void search_by_search_path(const void* input) {
  wchar_t found[MAX_PATH];
  if (SearchPathW(search_list(input).list.c_str(), search_list(input).name.c_str(), nullptr,
                  MAX_PATH, found, nullptr) != 0) {
    probe_hits = probe_hits + 1;
  }
}

// Each directory but the last by its name relative to the handle of the one that holds them all,
// the last by its full path.
void search_relative(const void* input) {
  const SearchList& list = search_list(input);
  for (size_t i = 0; i < list.relative.size(); ++i) {
    UNICODE_STRING name;
    set_unicode(&name, const_cast<std::wstring&>(list.relative[i]));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE,
                               i + 1 < list.relative.size() ? list.common : nullptr, nullptr);
    unsigned char information[64];
    if (ntdll.query_attributes(&attributes, information) >= 0) {
      probe_hits = probe_hits + 1;
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 15;
  if (rounds < 1) {
    fprintf(stderr, "usage: in_process_timer [ROUNDS]\n");
    return 2;
  }
  const size_t total = 32 << 10;
  const Vector plain = vector_of(make_arguments(total, quoting_argument_length, plain_text));
  const Vector special = vector_of(make_arguments(total, quoting_argument_length, special_text));
  const Vector one_special = vector_of({special_text(total)});

  char* module = platform::query_running_file();
  if (module == nullptr) return 1;
  // The module name as a search through PATH finds it, and with its file name in capitals.
  std::string slashed = module;
  size_t file_name = slashed.rfind('\\');
  slashed[file_name] = '/';
  std::string upper = module;
  for (size_t i = file_name; i < upper.size(); ++i) {
    upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(upper[i])));
  }

  std::string missing = slashed.substr(0, file_name + 1) + "missing.exe";
  // The three answers a PATH entry gives the search: no such file in an existing directory, no
  // such directory, and the file found.
  std::string missing_dir = slashed.substr(0, file_name + 1) + "none/missing.exe";
  // And no such file in an empty directory, as every entry of the launch benchmark's PATH is.
  std::string empty_dir = slashed.substr(0, file_name + 1) + "probe-empty";
  CreateDirectoryA(empty_dir.c_str(), nullptr);
  std::string missing_empty = empty_dir + "/missing.exe";
  Probe probes[] = {probe_of(missing), probe_of(missing_dir), probe_of(slashed),
                    probe_of(missing_empty)};
  std::string full_module = module;
  NtProbe* nt_probes[] = {nt_probe_of(missing), nt_probe_of(missing_dir), nt_probe_of(full_module),
                          nt_probe_of(missing_empty)};
  load_ntdll();

  std::vector<Candidate> candidates = {
      {"quote-plain", static_cast<double>(plain.bytes), run_vector, &plain, {}},
      {"strpbrk-plain", static_cast<double>(plain.bytes), scan_vector, &plain, {}},
      {"quote-special", static_cast<double>(special.bytes), run_vector, &special, {}},
      {"quote-one", static_cast<double>(one_special.bytes), run_vector, &one_special, {}},
      {"locate-same", 1, run_locate, module, {}},
      {"locate-slash", 1, run_locate, slashed.c_str(), {}},
      {"locate-none", 1, run_locate, nullptr, {}},
      {"locate-case", 1, run_locate, upper.c_str(), {}},
      {"identity", 1, read_identity, module, {}},
      {"full-path", 1, read_full_path, slashed.c_str(), {}},
      // What each PATH entry before the wrapper's own directory costs the search; and the first
      // entry of Wine's own PATH, a directory of some thousand names, for a relative name.
      {"stat-missing", 1, read_mode, missing.c_str(), {}},
      {"stat-system32", 1, read_mode, "C:\\windows\\system32/tree\\noop.exe", {}},
  };
  // The candidate calls for one PATH entry, in each of its answers.
  const char* answers[] = {"missing", "no-dir", "found", "empty-dir"};
  // A candidate call by its label, for each answer's probe.
  struct ProbeCall {
    const char* label;
    void (*run)(const void*);
  };
  const ProbeCall calls[] = {{"_stat", probe_stat},
                             {"_wstat", probe_wstat},
                             {"GetFileAttributesA", probe_attributes_a},
                             {"GetFileAttributesW", probe_attributes_w},
                             {"GetFileAttributesExW", probe_attributes_ex_w},
                             {"FindFirstFileExW-basic", probe_find_basic},
                             {"CreateFileW", probe_open}};
  const ProbeCall nt_calls[] = {{"NtQueryAttributesFile", probe_nt_attributes},
                                {"NtQueryAttributesFile-exact", probe_nt_attributes_exact},
                                {"NtQueryFullAttributesFile", probe_nt_full_attributes},
                                {"NtOpenFile", probe_nt_open},
                                {"NtOpenFile-exact", probe_nt_open_exact},
                                {"NtQueryDirectoryFile-mask", probe_nt_directory}};
  for (int answer = 0; answer < 4; ++answer) {
    for (const auto& call : calls) {
      candidates.push_back(
          {std::string(call.label) + "/" + answers[answer], 1, call.run, &probes[answer], {}});
    }
    for (const auto& call : nt_calls) {
      candidates.push_back(
          {std::string(call.label) + "/" + answers[answer], 1, call.run, nt_probes[answer], {}});
    }
  }
  // A search through 50 directories, 49 empty ones and the program's own last, per entry.
  SearchList list;
  std::string directory = slashed.substr(0, file_name);
  std::string name = slashed.substr(file_name + 1);
  std::string list_dir = slashed.substr(0, file_name + 1) + "probe-list";
  CreateDirectoryA(list_dir.c_str(), nullptr);
  for (int i = 0; i < 49; ++i) {
    std::string entry = list_dir + "/" + std::to_string(i);
    CreateDirectoryA(entry.c_str(), nullptr);
    list.candidates.push_back(entry + "/" + name);
    list.list += probe_of(entry).wide + L";";
  }
  list.candidates.push_back(directory + "/" + name);
  list.list += probe_of(directory).wide;
  list.name = probe_of(name).wide;
  candidates.push_back({"search50-_stat", 50, search_by_stat, &list, {}});
  candidates.push_back({"search50-SearchPathW", 50, search_by_search_path, &list, {}});
  // The same search with the 49 two levels below a drive's root (Wine's C:), where those above
  // lie as deep as the build tree: Wine's look-up of a miss walks every directory in front.
  SearchList shallow;
  CreateDirectoryA("C:\\qn-probe-list", nullptr);
  for (int i = 0; i < 49; ++i) {
    std::string entry = "C:\\qn-probe-list\\" + std::to_string(i);
    CreateDirectoryA(entry.c_str(), nullptr);
    shallow.candidates.push_back(entry + "/" + name);
  }
  shallow.candidates.push_back(directory + "/" + name);
  candidates.push_back({"search50-_stat-shallow", 50, search_by_stat, &shallow, {}});
  // The same list asked relative to a handle of the directory that holds all but the last, opened
  // once: what Wine's walk of the components before it costs (no search can count on such a
  // directory in a real PATH).
  NtProbe* common = nt_probe_of(list_dir + "/x");
  OBJECT_ATTRIBUTES common_attributes = attributes_of(common->directory, OBJ_CASE_INSENSITIVE);
  IO_STATUS_BLOCK common_status;
  if (ntdll.open_file(&list.common, FILE_LIST_DIRECTORY | SYNCHRONIZE, &common_attributes,
                      &common_status, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT) >= 0) {
    for (int i = 0; i < 49; ++i) list.relative.push_back(std::to_wstring(i) + L"\\" + list.name);
    list.relative.push_back(probe_of(full_module).wide.insert(0, L"\\??\\"));
    candidates.push_back(
        {"search50-NtQueryAttributesFile-relative", 50, search_relative, &list, {}});
  }
  // Only the candidates whose label holds the second argument, when one is given.
  if (argc > 2) {
    std::vector<Candidate> chosen;
    for (Candidate& candidate : candidates) {
      if (candidate.label.find(argv[2]) != std::string::npos) chosen.push_back(candidate);
    }
    candidates = chosen;
  }
  size_t n = candidates.size();
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < n; ++k) {
      Candidate& candidate = candidates[(static_cast<size_t>(round) + k) % n];
      candidate.ns_per_unit.push_back(time_round(candidate));
    }
  }
  for (const Candidate& c : candidates) {
    printf("%-32s %12.3f %12.3f\n", c.label.c_str(), median(c.ns_per_unit),
           *std::min_element(c.ns_per_unit.begin(), c.ns_per_unit.end()));
  }
  free(module);
  return 0;
}
