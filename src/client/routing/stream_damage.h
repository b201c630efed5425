#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/clock.h"

namespace velmora {

// Keeps watch for signs that the server's stream has been spoiled on its way: a message that ends inside the fields
// that every message of its type carries. What came meanwhile may be made up or wrong, and genuine messages may be
// missing, so once the stream has shown no such sign for a while the operators ask again for what they hold.
//
// Any thread may call; the lock is a leaf.
class StreamDamage {
 public:
  // A spell lasts while signs come this close together.
  static constexpr Millis kSoundFor = 5000;
  // However often a server shows signs, the operators ask again no more often than this.
  static constexpr Millis kLeastBetweenRepairs = 60'000;

  void Note();
  // Cheap enough for every message.
  bool HasSpell() const { return has_spell_.load(std::memory_order_relaxed); }
  // Once for each spell of damage, when the stream has been sound for `kSoundFor`.
  [[nodiscard]] bool TakeRepaired(Millis now);
  // The next logon asks again for everything anyway.
  void Forget();

 private:
  std::mutex mutex_;
  std::optional<Millis> last_sign_;  // Of the spell that lasts.
  std::optional<Millis> last_repair_;
  std::atomic<bool> has_spell_ = false;
};

}  // namespace velmora
