#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "client/op_tag.h"
#include "connection/message_type.h"
#include "foundation/memory.h"

namespace velmora {

// The replies that operators' requests have still to bring. A reply that no request of its operator awaits is not
// taken: a server can repeat or garble its own frames, and an operator that placed such a reply would lose its
// records. Replies come in the order of their requests, one for each, and the end of a connection takes all answers
// with it.
//
// Any thread.
class AwaitedReplies {
 public:
  // Before the request goes out, so that its answer cannot overtake it.
  void Expect(OpTag tag, MessageType type);
  // The request did not go out, or its reply has ended.
  void Withdraw(OpTag tag, MessageType type);
  [[nodiscard]] bool IsAwaited(OpTag tag, MessageType type) const;
  void ForgetAll();

 private:
  using Key = std::pair<OpTag, MessageType>;

  mutable std::mutex mutex_;
  EMap<Key, uint32_t> due_;
};

}  // namespace velmora
