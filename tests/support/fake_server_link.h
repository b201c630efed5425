/*
 * Plays the server connection for code under test: plain fields decide what the overrides answer,
 * and counters and a list record what was asked of them. A message goes from SendToServer() into
 * the list under a mutex, and TakeSent() swaps the list for an empty one, so the sender may be on
 * another thread than the test.
 */
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/server_link.h"
#include "foundation/text.h"

namespace velmora {

// A connection that is logged on until told otherwise, and keeps what is sent.
class FakeServerLink final : public ServerLink {
 public:
  // The messages sent since the last call.
  std::vector<std::string> TakeSent() {
    const std::lock_guard lock(mutex_);
    return std::exchange(sent_, {});
  }

  bool IsLoggedOn() const override { return logged_on; }
  bool SendToServer(std::span<const uint8_t> message) override {
    const std::lock_guard lock(mutex_);
    // A message refused for lack of room is not kept, so TakeSent() shows just those that the
    // caller was told were sent.
    if (has_room) sent_.emplace_back(AsText(message));
    return has_room;
  }
  uint32_t LastRoundTrip() const override { return round_trip; }
  bool MayWaitForReply() const override { return may_wait; }
  void PauseAfterRequest(uint32_t ms) override { paused_ms += ms; }
  void WaitForReply(const std::function<void()>& wait) override {
    // Counted before the hook runs, so that before_wait sees its own wait in the count: 1 during
    // the first.
    ++waits;
    if (before_wait) before_wait();
    wait();
  }

  std::atomic<bool> logged_on{true};
  bool has_room = true;
  bool may_wait = true;
  uint32_t round_trip = 50;
  std::function<void()> before_wait;

  std::atomic<uint32_t> paused_ms{0};
  std::atomic<int> waits{0};

 private:
  std::mutex mutex_;
  std::vector<std::string> sent_;
};

}  // namespace velmora
