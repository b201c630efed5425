#pragma once

#include <atomic>
#include <cstdint>

namespace velmora {

// Stands for an operator on the wire and in every waiter, subscriber, slot and tick list. A tag is never reused, so
// a late reply cannot reach a stranger.
enum class OpTag : uint32_t {
  kNone = 0,
  // A symbol waiter that only wants the look-up sent.
  kSendOnly = 1,
};

constexpr bool NamesOperator(OpTag tag) { return tag > OpTag::kSendOnly; }

// Any thread.
inline OpTag NewOpTag() {
  static std::atomic<uint32_t> last{static_cast<uint32_t>(OpTag::kSendOnly)};
  return OpTag{++last};
}

}  // namespace velmora
