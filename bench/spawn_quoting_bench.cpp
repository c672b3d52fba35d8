// quote_spawn_args on vectors of 1 KiB, 32 KiB (the platform's command-line limit) and 1 MiB in
// total. The quoting is one measuring pass and one writing pass per argument, so bytes_per_second
// must stay about the same across the three sizes of each kind, and the fitted complexity is O(N)
// with a small RMS.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench/quoting_inputs.h"
#include "launcher/spawn_quoting.h"
#include "tests/support/command_lines.h"

namespace {

void quote_and_release(const std::vector<const char*>& argv) {
  const char** quoted = quote_spawn_args(argv.data());
  benchmark::DoNotOptimize(quoted);
  free_quoted_vector(quoted, argv.data());
}

void run_quoting(benchmark::State& state, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  size_t bytes = 0;
  for (const std::string& argument : arguments) {
    argv.push_back(argument.c_str());
    bytes += argument.size();
  }
  argv.push_back(nullptr);
  for (auto _ : state) quote_and_release(argv);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetComplexityN(static_cast<int64_t>(bytes));
  state.counters["arguments"] = static_cast<double>(arguments.size());
}

void BM_PlainArguments(benchmark::State& state) {
  run_quoting(state, make_arguments(static_cast<size_t>(state.range(0)), quoting_argument_length,
                                    plain_text));
}

void BM_SpecialArguments(benchmark::State& state) {
  run_quoting(state, make_arguments(static_cast<size_t>(state.range(0)), quoting_argument_length,
                                    special_text));
}

// The whole size in one argument: the cost must not grow with the length of a single string.
void BM_OneSpecialArgument(benchmark::State& state) {
  run_quoting(state, {special_text(static_cast<size_t>(state.range(0)))});
}

// The runtime's strpbrk on each plain argument against spawn_special_chars, the scan that the
// quoting once made of every argument: what the scan of its own is measured against.
void BM_PlainArgumentsStrpbrk(benchmark::State& state) {
  std::vector<std::string> arguments =
      make_arguments(static_cast<size_t>(state.range(0)), quoting_argument_length, plain_text);
  size_t bytes = 0;
  for (const std::string& argument : arguments) bytes += argument.size();
  for (auto _ : state) {
    for (const std::string& argument : arguments) {
      benchmark::DoNotOptimize(strpbrk(argument.c_str(), spawn_special_chars));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetComplexityN(static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_PlainArguments)
    ->RangeMultiplier(32)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SpecialArguments)
    ->RangeMultiplier(32)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OneSpecialArgument)
    ->RangeMultiplier(32)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PlainArgumentsStrpbrk)
    ->RangeMultiplier(32)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);
