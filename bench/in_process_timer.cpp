// in_process_timer: what the wrapper's own steps cost inside one process, for a Windows build run
// under Wine, where Google Benchmark is not at hand. Measures, with the candidates' rounds
// interleaved so that a drift of the machine's speed falls on all of them alike:
//   - the spawn quoting on the host benchmark's vectors of 32 KiB, per byte, beside the runtime's
//     strpbrk over the same bytes, the scan that the quoting once made of every argument;
//   - locating the running wrapper, per call, for each spelling a search gives of its own file,
//     beside one read of a file's identity and one of its full path;
//   - the file-status call on a file that is not there, which the search makes for every PATH
//     entry before the wrapper's own directory, in a small directory and in Wine's system32.
//
//   in_process_timer [ROUNDS]      (default 15)
//
// Prints one line a candidate: its label, then the median and least cost of one unit (a byte or
// a call) in nanoseconds over the rounds. Not a test.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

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
  Probe probes[] = {probe_of(missing), probe_of(missing_dir), probe_of(slashed)};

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
  // The candidate calls for one PATH entry, in each of its three answers.
  const char* answers[] = {"missing", "no-dir", "found"};
  struct {
    const char* label;
    void (*run)(const void*);
  } calls[] = {{"_stat", probe_stat},
               {"_wstat", probe_wstat},
               {"GetFileAttributesA", probe_attributes_a},
               {"GetFileAttributesW", probe_attributes_w},
               {"GetFileAttributesExW", probe_attributes_ex_w},
               {"FindFirstFileExW-basic", probe_find_basic},
               {"CreateFileW", probe_open}};
  for (int answer = 0; answer < 3; ++answer) {
    for (const auto& call : calls) {
      candidates.push_back(
          {std::string(call.label) + "/" + answers[answer], 1, call.run, &probes[answer], {}});
    }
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
