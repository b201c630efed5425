#include "client/routing/stream_damage.h"

#include <utility>

#include "client/server_clock.h"

namespace velmora {

void StreamDamage::Note() {
  const Millis now = Clock::Now();
  const ETime server_time(clock_.GetServerETime());  // Before the lock, which stays a leaf.
  const std::lock_guard lock(mutex_);
  if (!spell_) spell_ = Spell{server_time};
  spell_->last_sign = now;
}

std::optional<ETime> StreamDamage::TakeRepaired(Millis now) {
  const std::lock_guard lock(mutex_);
  if (!spell_ || !HasReached(now, spell_->last_sign + kSoundFor)) return std::nullopt;
  return std::exchange(spell_, std::nullopt)->first;
}

void StreamDamage::Forget() {
  const std::lock_guard lock(mutex_);
  spell_.reset();
}

}  // namespace velmora
