/*
 * Gives tests a client whose operators do no work but log each call and answer as the test has
 * scripted. The fixture hands ClientFixture a factory for these operators, and they write to the
 * script that the fixture itself inherits. A test changes the script to steer the answers and
 * reads the log to see what the client told its operators.
 */
#pragma once

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <string>

#include "client/parameters/client_parameters.h"
#include "foundation/text.h"
#include "foundation/time_zone.h"
#include "records/tick_entry.h"
#include "support/client_fixture.h"
#include "support/idle_operators.h"

namespace velmora {

// What the operators are told, and how they answer. It outlives the client.
struct OperatorScript {
  EventLog calls;
  // Atomic, so a test may change the answer while another thread is delivering.
  std::atomic<Delivery> delivery = Delivery::kAccepted;
  std::function<void(OpTag)> on_check_idle;
  bool can_be_made = true;
};

class LoggedOperators final : public IdleOperators {
 public:
  explicit LoggedOperators(OperatorScript& script) : script_(script) {}

  Delivery DeliverMessage(OpTag tag, MessageType type, std::span<const uint8_t> data) override {
    Log("message %d of %d bytes for %d", type, data.size(), tag);
    return script_.delivery;
  }
  void DeliverTick(OpTag tag, const TickEntry& tick) override { Log("tick at %d for %d", tick.Price, tag); }
  void DispatchTopicItem(std::span<const uint8_t> message) override { Log("topic of %d bytes", message.size()); }
  void CheckIdle(OpTag tag, uint32_t) override {
    // The hook runs before the check is logged, so whatever it causes to be logged comes first.
    if (script_.on_check_idle) script_.on_check_idle(tag);
    Log("check %d", tag);
  }
  void Tick(bool drop_released) override { Log(drop_released ? "timer, dropping" : "timer"); }
  void BroadcastLoggedOn(bool user_changed) override { Log(user_changed ? "logged on as another" : "logged on"); }
  void BroadcastDisconnected() override { Log("disconnected"); }
  void BroadcastStreamRepaired() override { Log("repaired"); }
  void ReopenTopListNames() override { Log("top lists"); }

 private:
  template <typename... Values>
  void Log(std::string_view format, const Values&... values) {
    script_.calls.Add(Format(format, values...));
  }

  OperatorScript& script_;
};

// A client whose operators only log what they are told.
class SessionFixture : protected OperatorScript, public ClientFixture {
 protected:
  // OperatorScript is the first base, so it is built before the client and destroyed after it. The
  // operators keep a reference to it and rely on that order.
  SessionFixture()
      : ClientFixture([this](ClientCore&) {
          return can_be_made ? std::make_unique<LoggedOperators>(static_cast<OperatorScript&>(*this)) : nullptr;
        }) {}
  ~SessionFixture() override { SetTimeZoneMinutes(0); }

  uintptr_t Get(int id) { return parameters().GetParam(id); }
  void Set(int id, uintptr_t value) { parameters().SetParam(id, value); }
  // The address travels as a plain number, so the caller must keep the block alive for as long as
  // it may be read through the parameter.
  void Pass(int id, const void* block) { Set(id, reinterpret_cast<uintptr_t>(block)); }

  ClientParameters& parameters() {
    // Made on first use. As a member it is destroyed before the ClientFixture base that owns the
    // client it was made from.
    if (!parameters_) parameters_ = std::make_unique<ClientParameters>(client());
    return *parameters_;
  }

 private:
  std::unique_ptr<ClientParameters> parameters_;
};

}  // namespace velmora
