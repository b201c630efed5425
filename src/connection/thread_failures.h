#pragma once

#include <functional>
#include <new>

namespace velmora {

// Wraps the body of the network or the dispatch thread: an exception or hardware fault that reaches its top leaves the
// library in an unknown state, and ends the process with exit code 1.
std::function<void()> EndingProcessOnFailure(std::function<void()> body);

// A shortage of memory costs one step of a thread, not the process. False when the step was cut short.
template <class Step>
bool SurviveMemoryShortage(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace velmora
