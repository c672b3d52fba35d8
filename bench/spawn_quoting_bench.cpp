// quote_spawn_args on vectors of 1 KiB, 32 KiB (the platform's command-line limit) and 1 MiB in
// total. The quoting is one measuring pass and one writing pass per argument, so bytes_per_second
// must stay about the same across the three sizes of each kind, and the fitted complexity is O(N)
// with a small RMS.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launcher/spawn_quoting.h"
#include "tests/support/command_lines.h"

namespace {

const size_t kArgumentLength = 32;

// Letters and digits only: every argument is passed on as it is.
std::string plain_text(size_t length) {
  static const char kPlain[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kPlain[i % (sizeof kPlain - 1)];
  return text;
}

// Blanks, double quotes, runs of backslashes before quotes and at the end: every argument is
// surrounded and rewritten, and grows by about half.
std::string special_text(size_t length) {
  static const char kSpecial[] = "a \"b\\\\\" c\\d\t\\\\\\\"e\\";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kSpecial[i % (sizeof kSpecial - 1)];
  return text;
}

using MakeText = std::string (*)(size_t);

std::vector<std::string> make_arguments(size_t total, size_t argument_length, MakeText make) {
  std::vector<std::string> arguments;
  for (size_t made = 0; made < total; made += argument_length)
    arguments.push_back(make(argument_length));
  return arguments;
}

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
  run_quoting(state,
              make_arguments(static_cast<size_t>(state.range(0)), kArgumentLength, plain_text));
}

void BM_SpecialArguments(benchmark::State& state) {
  run_quoting(state,
              make_arguments(static_cast<size_t>(state.range(0)), kArgumentLength, special_text));
}

// The whole size in one argument: the cost must not grow with the length of a single string.
void BM_OneSpecialArgument(benchmark::State& state) {
  run_quoting(state, {special_text(static_cast<size_t>(state.range(0)))});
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
