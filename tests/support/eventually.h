#pragma once

#include <chrono>
#include <thread>

namespace velmora {

// Waits for another thread to make `holds()` true. The limit is real time, and only there to end a failing test.
template <class Predicate>
[[nodiscard]] bool Eventually(Predicate holds) {
  using namespace std::chrono_literals;
  const auto limit = std::chrono::steady_clock::now() + 30s;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace velmora
