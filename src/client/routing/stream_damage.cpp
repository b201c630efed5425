#include "client/routing/stream_damage.h"

namespace velmora {

void StreamDamage::Note() {
  const Millis now = Clock::Now();
  const std::lock_guard lock(mutex_);
  last_sign_ = now;
  has_spell_ = true;
}

bool StreamDamage::TakeRepaired(Millis now) {
  const std::lock_guard lock(mutex_);
  if (!last_sign_ || !HasReached(now, *last_sign_ + kSoundFor)) return false;
  if (last_repair_ && !HasReached(now, *last_repair_ + kLeastBetweenRepairs)) return false;
  last_repair_ = now;
  last_sign_.reset();
  has_spell_ = false;
  return true;
}

void StreamDamage::Forget() {
  const std::lock_guard lock(mutex_);
  last_sign_.reset();
  has_spell_ = false;
}

}  // namespace velmora
