#pragma once

#include "client/operator_port.h"

namespace velmora {

// Operators that accept everything and do nothing. A test overrides what it wants to watch.
class IdleOperators : public OperatorPort {
 public:
  Delivery DeliverMessage(OpTag, MessageType, std::span<const uint8_t>) override { return Delivery::kAccepted; }
  void DeliverTick(OpTag, const TickEntry&) override {}
  void DispatchTopicItem(std::span<const uint8_t>) override {}
  void ReKeyOperator(OpTag, std::string_view, uint32_t, bool) override {}
  void CheckIdle(OpTag, uint32_t) override {}
  void Tick(bool) override {}
  void BroadcastLoggedOn(bool) override {}
  void BroadcastDisconnected() override {}
  void BroadcastStreamRepaired() override {}
  void ReopenTopListNames() override {}
  void Pause(uint32_t) override {}
  void Wait(const std::function<void()>& wait) override { wait(); }
};

}  // namespace velmora
