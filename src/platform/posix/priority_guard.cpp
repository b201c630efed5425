#include "platform/priority_guard.h"

namespace velmora {

// An ordinary process may not raise a thread's priority.
std::optional<int> PriorityGuard::Raise(Level) { return std::nullopt; }

void PriorityGuard::Restore(int) {}

}  // namespace velmora
