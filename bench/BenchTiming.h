#pragma once
// The references the benchmarks state their ratios against, timed the way the loop is timed:
// a bare simdjson parse, the mean of a piece of work, one iteration of the loop.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <functional>

namespace mac::bench {

inline bool ParseOnce(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
  simdjson::dom::element root;
  if (parser.parse(text).get(root)) return false;
  benchmark::DoNotOptimize(root);
  return true;
}

// The mean time of `work` in seconds, after one run that warms caches and buffers (the first
// parse sizes the parser's); 0 when `work` fails.
inline double MeanSeconds(const std::function<bool()>& work) {
  if (!work()) return 0;
  constexpr int kRuns = 30;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i)
    if (!work()) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
}

// The mean time of one iteration of the benchmark loop that began at `start`.
inline double SecondsPerIteration(const benchmark::State& state, std::chrono::steady_clock::time_point start) {
  if (state.iterations() == 0) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

}  // namespace mac::bench
