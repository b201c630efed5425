#include "connection/thread_failures.h"

#include "platform/fault_guard.h"
#include "platform/process.h"

namespace velmora {

std::function<void()> EndingProcessOnFailure(std::function<void()> body) {
  return [body = std::move(body)] {
    try {
      RunWithFaultTranslation(body);
    } catch (...) {
      EndProcess(1);
    }
  };
}

}  // namespace velmora
