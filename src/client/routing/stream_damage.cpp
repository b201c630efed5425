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
  has_spell_ = true;
}

std::optional<ETime> StreamDamage::TakeRepaired(Millis now) {
  const std::lock_guard lock(mutex_);
  if (!spell_ || !HasReached(now, spell_->last_sign + kSoundFor)) return std::nullopt;
  if (last_repair_ && !HasReached(now, *last_repair_ + kLeastBetweenRepairs)) return std::nullopt;
  last_repair_ = now;
  has_spell_ = false;
  return std::exchange(spell_, std::nullopt)->first;
}

void StreamDamage::Forget() {
  const std::lock_guard lock(mutex_);
  spell_.reset();
  has_spell_ = false;
}

}  // namespace velmora
