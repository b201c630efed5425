#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "client/op_tag.h"
#include "foundation/etime.h"

namespace velmora {

enum class MessageType : uint8_t;
struct TickEntry;

// What became of a message for one operator.
enum class Delivery {
  kNoOperator,  // The tag names no live, unreleased operator.
  kDeclined,
  kAccepted,
};

// All that the client knows of the operators; the operator manager implements it. A call for a tag that names no
// live, unreleased operator does nothing.
//
// Called on the connection's threads. The client holds none of its tables' locks during a call, so an operator may
// call back into the client. What is passed by reference or view is valid only during the call.
class OperatorPort {
 public:
  virtual ~OperatorPort() = default;

  // `data` has its real length, and its header has been checked. It is
  //  - the whole message, from the type byte on, for history, snapshot, symbol-list and Level II replies;
  //  - what follows the type and slot bytes for a top list;
  //  - the record that follows the six-byte header for the two notices of changed history.
  virtual Delivery DeliverMessage(OpTag tag, MessageType type, std::span<const uint8_t> data) = 0;

  // A real-time update for a subscriber. This is the hot path.
  virtual void DeliverTick(OpTag tag, const TickEntry& tick) = 0;

  // Hands the whole message to every topic query.
  virtual void DispatchTopicItem(std::span<const uint8_t> message) = 0;

  // The server has answered a look-up that the operator waits for. `symbol_index` is 0 when it refused `text`.
  virtual void ReKeyOperator(OpTag tag, std::string_view text, uint32_t symbol_index, bool delayed) = 0;

  // Runs the idle check that one operator queued for itself.
  virtual void CheckIdle(OpTag tag, uint32_t now) = 0;

  // The periodic step: deletes the released operators whose grace period is over, or all of them with
  // `drop_released_at_once`, then runs every live operator's idle check.
  virtual void Tick(bool drop_released_at_once) = 0;

  virtual void BroadcastLoggedOn(bool user_changed) = 0;
  virtual void BroadcastDisconnected() = 0;
  // The server's stream was spoiled, and has been sound for a while since.
  virtual void BroadcastStreamRepaired() = 0;

  // Replaces the "TopNList" set, through which the client learns the names of the top lists.
  virtual void ReopenTopListNames() = 0;

  // These two run on any thread, which may hold the operators' lock. They let it be idle without holding up the others.
  // Pause sleeps now, or as soon as the thread has left that lock; Wait runs `wait` with the lock given up.
  virtual void Pause(uint32_t ms) = 0;
  virtual void Wait(const std::function<void()>& wait) = 0;
};

}  // namespace velmora
