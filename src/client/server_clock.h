#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>

#include "foundation/etime.h"
#include "platform/clock.h"
#include "velmora/server_time.h"

namespace velmora {

// The server's wall clock, as its last time message gave it and the local clock has run on since.
// Any thread may call; the lock is a leaf.
class ServerClock {
 public:
  enum class Reading { kMalformed, kPrompt, kSlow };

  void NoteEchoSent(Millis now);
  // The connection took the answers that were due with it.
  void ForgetEchoes();

  // Takes in the whole time message, timed from the oldest echo that still awaits an answer: answers come in the order
  // of their echoes, so two echoes in flight are each timed from their own. A server may tell its time unasked; with no
  // echo due, the message is timed from the last echo sent. A slow one is used too, but should soon be replaced.
  Reading OnServerTime(std::span<const uint8_t> message);

  // The current time for operators. Close to 0 until the server has told its time.
  uint32_t GetServerETime() const;

  // The current time in the host's time zone. While logged off: the last result that fell into the first two seconds of
  // a minute, or all zero.
  ServerTime GetServerTime(bool logged_on);

 private:
  using Moment = std::chrono::sys_time<std::chrono::milliseconds>;

  // Beyond these, the oldest echoes are taken to be lost.
  static constexpr size_t kMostEchoesDue = 8;

  mutable std::mutex mutex_;
  std::deque<Millis> echoes_due_;  // When each was sent, the oldest first.
  Millis last_echo_sent_ = 0;
  Millis valid_at_ = Clock::Now();
  ETime etime_;
  std::optional<Moment> moment_;
  std::optional<Moment> last_known_;
};

// From the host's time zone to the server's clock and back.
uint32_t MakeTime(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t seconds);
ETime::Time GetHMS(uint32_t time);
ETime::Date GetYMD(uint32_t time);

}  // namespace velmora
