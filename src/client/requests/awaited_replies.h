#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "client/op_tag.h"
#include "connection/message_type.h"
#include "foundation/memory.h"

namespace velmora {

// The answers that requests sent under a tag have still to bring, for a kind of message that the server sends only as
// the answer to a request, one for each. The end of a connection takes all answers with it.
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
