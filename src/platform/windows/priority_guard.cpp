#include "platform/priority_guard.h"

#include <windows.h>

namespace velmora {

std::optional<int> PriorityGuard::Raise(Level level) {
  const int wanted = level == Level::kHighest ? THREAD_PRIORITY_HIGHEST : THREAD_PRIORITY_NORMAL;
  const int current = GetThreadPriority(GetCurrentThread());
  if (current >= wanted || !SetThreadPriority(GetCurrentThread(), wanted)) return std::nullopt;
  return current;
}

void PriorityGuard::Restore(int priority) { SetThreadPriority(GetCurrentThread(), priority); }

}  // namespace velmora
