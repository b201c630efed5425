#include "router/forger.h"

#include <algorithm>

#include "connection/message_type.h"

namespace velmora::router {
namespace {

constexpr uint8_t kIgnoredLogoffCode = 22;
constexpr size_t kLongestMadeUp = 64;
constexpr size_t kOneMadeUpIn = 4;   // Forged frames; the rest are copies.
constexpr size_t kWaysToMutate = 8;  // Cut short, drawn out, retyped, or else bytes changed.
constexpr size_t kMostBytesAdded = 16;
constexpr size_t kMostBytesChanged = 3;

// A forced log-off is a command that no client may doubt, so it keeps a code that the client ignores.
Message Harmless(Message message) {
  if (MessageType{message.front()} == MessageType::kLogoff && message.size() > 1) {
    message[1] = std::min(message[1], kIgnoredLogoffCode);
  }
  return message;
}

// Its type, but book parts and participant names share one, told apart by their form.
uint16_t KindOf(const Message& message) {
  const bool has_form = MessageType{message.front()} == MessageType::kLevelII && message.size() > 1;
  return static_cast<uint16_t>(message.front() << 8 | (has_form ? message[1] : 0));
}

}  // namespace

void Forger::Note(const Message& genuine) {
  if (genuine.empty()) return;
  latest_of_kind_[KindOf(genuine)] = genuine;
  if (sent_.size() < kMessagesKept) return sent_.push_back(genuine);
  sent_[next_slot_] = genuine;
  next_slot_ = (next_slot_ + 1) % kMessagesKept;
}

std::vector<Message> Forger::Forge(size_t count) {
  std::vector<Message> forged;
  for (size_t i = 0; i < count; ++i) {
    const bool copies = !sent_.empty() && Below(kOneMadeUpIn) != 0;
    forged.push_back(Harmless(copies ? Mutate(AnyGenuine()) : MakeUp()));
  }
  return forged;
}

const Message& Forger::AnyGenuine() {
  if (Below(2) == 0) return sent_[Below(sent_.size())];
  return std::next(latest_of_kind_.begin(), static_cast<ptrdiff_t>(Below(latest_of_kind_.size())))->second;
}

// Most copies keep their type, so that they reach whoever the original was for.
Message Forger::Mutate(Message copy) {
  switch (Below(kWaysToMutate)) {
    case 0:
      copy.resize(1 + Below(copy.size()));
      break;
    case 1:
      copy.resize(copy.size() + 1 + Below(kMostBytesAdded), static_cast<uint8_t>(random_()));
      break;
    case 2:
      StampType(copy);
      break;
    default:
      for (size_t changes = 1 + Below(kMostBytesChanged); changes > 0; --changes) {
        copy[Below(copy.size())] = static_cast<uint8_t>(random_());
      }
  }
  return copy;
}

Message Forger::MakeUp() {
  Message message(1 + Below(kLongestMadeUp));
  std::ranges::generate(message, [&] { return static_cast<uint8_t>(random_()); });
  StampType(message);
  return message;
}

void Forger::StampType(Message& message) { message.front() = next_type_++; }

}  // namespace velmora::router
