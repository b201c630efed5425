#pragma once

#include <atomic>
#include <thread>

namespace velmora {

// Reloads a table 200 times on another thread while this one keeps asking it, and counts the answers that were not
// right. A reader must see the old table or the new one, never half of each.
template <class Reload, class IsRight>
int WrongAnswersDuringReloads(Reload reload, IsRight is_right) {
  std::atomic<bool> done = false;
  const std::jthread reloader([&] {
    for (int i = 0; i < 200; ++i) reload();
    done = true;
  });
  int wrong_answers = 0;
  do {
    wrong_answers += !is_right();
    std::this_thread::yield();
  } while (!done);
  return wrong_answers;
}

}  // namespace velmora
