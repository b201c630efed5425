#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace velmora {

// Keeps the compiler from dropping a result that nothing reads.
using benchmark::DoNotOptimize;

template <class Work>
double SecondsFor(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The quickest of several runs: the one least disturbed by whatever else the machine does.
template <class Work>
double BestSecondsFor(Work&& work, int runs = 5) {
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < runs; ++run) best = std::min(best, SecondsFor(work));
  return best;
}

inline void PrintFigure(const char* name, double value) {
  std::printf(value < 1000 ? "%s %.2f\n" : "%s %.0f\n", name, value);
}

}  // namespace velmora
