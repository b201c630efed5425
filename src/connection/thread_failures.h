#pragma once

#include <functional>
#include <new>
#include <string_view>

namespace velmora {

// Wraps the body of the network or the dispatch thread: an exception or hardware fault that reaches its top leaves the
// library in an unknown state, and ends the process with exit code 1, after a line on standard error that names
// `thread` (a text that lives as long as the program) and the failure.
std::function<void()> EndingProcessOnFailure(std::string_view thread, std::function<void()> body);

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
