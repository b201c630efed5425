#pragma once

#include <optional>

namespace velmora {

// Raises the calling thread to at least a priority while it lives. A wish that Linux does not grant.
class [[nodiscard]] PriorityGuard {
 public:
  enum class Level { kNormal, kHighest };

  explicit PriorityGuard(Level level) : previous_(Raise(level)) {}
  ~PriorityGuard() {
    if (previous_) Restore(*previous_);
  }
  PriorityGuard(const PriorityGuard&) = delete;
  PriorityGuard& operator=(const PriorityGuard&) = delete;

 private:
  // The priority that the thread had, if it was changed.
  static std::optional<int> Raise(Level level);
  static void Restore(int priority);

  const std::optional<int> previous_;
};

}  // namespace velmora
