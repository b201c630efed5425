#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "router/peer.h"

namespace velmora::router {

// Makes up frames that a router should never send: copies of the messages that it has sent, with a few bytes changed,
// cut short or drawn out, and messages of random bytes. Their type bytes go round all 256 values. Half the copies are
// of the latest messages, the rest of the latest of each kind, so that one sent once after a logon is copied as often
// as ticks are. The same seed and the same messages give the same frames.
class Forger {
 public:
  explicit Forger(uint32_t seed) : random_(seed) {}

  // A message that the router has sent.
  void Note(const Message& genuine);
  std::vector<Message> Forge(size_t count);

 private:
  static constexpr size_t kMessagesKept = 256;

  const Message& AnyGenuine();
  Message Mutate(Message copy);
  Message MakeUp();
  // Gives it the next type byte of the round.
  void StampType(Message& message);
  size_t Below(size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(random_); }

  std::mt19937 random_;
  std::vector<Message> sent_;  // The latest, in a ring.
  size_t next_slot_ = 0;
  std::map<uint16_t, Message> latest_of_kind_;
  uint8_t next_type_ = 0;
};

}  // namespace velmora::router
