#include "connection/thread_failures.h"

#include <cstdio>
#include <exception>
#include <string>

#include "foundation/text.h"
#include "platform/fault_guard.h"
#include "platform/process.h"

namespace velmora {
namespace {

// The exception being handled, in a few words.
std::string WhatFailed() {
  try {
    throw;
  } catch (const structured_exception& fault) {
    return Format("fault 0x%08X at 0x%X", fault.GetCode(), static_cast<uint64_t>(fault.GetAddress()));
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "an exception of an unknown type";
  }
}

// The only word the host gets of why its process ends. Without memory for the line, it ends without a word.
void TellWhyTheProcessEnds(std::string_view thread) noexcept {
  try {
    const std::string line = Format("VelmoraClient: the %s failed (%s), so the process ends\n", thread, WhatFailed());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  } catch (...) {
  }
}

}  // namespace

std::function<void()> EndingProcessOnFailure(std::string_view thread, std::function<void()> body) {
  return [thread, body = std::move(body)] {
    try {
      RunWithFaultTranslation(body);
    } catch (...) {
      TellWhyTheProcessEnds(thread);
      EndProcess(1);
    }
  };
}

}  // namespace velmora
