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
  size_t n = candidates.size();
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < n; ++k) {
      Candidate& candidate = candidates[(static_cast<size_t>(round) + k) % n];
      candidate.ns_per_unit.push_back(time_round(candidate));
    }
  }
  for (const Candidate& c : candidates) {
    printf("%-14s %12.3f %12.3f\n", c.label.c_str(), median(c.ns_per_unit),
           *std::min_element(c.ns_per_unit.begin(), c.ns_per_unit.end()));
  }
  free(module);
  return 0;
}
