#include "client/requests/awaited_replies.h"

namespace velmora {

void AwaitedReplies::Expect(OpTag tag, MessageType type) {
  const std::lock_guard lock(mutex_);
  ++due_[{tag, type}];
}

void AwaitedReplies::Withdraw(OpTag tag, MessageType type) {
  const std::lock_guard lock(mutex_);
  const auto found = due_.find({tag, type});
  if (found != due_.end() && --found->second == 0) due_.erase(found);
}

bool AwaitedReplies::IsAwaited(OpTag tag, MessageType type) const {
  const std::lock_guard lock(mutex_);
  return due_.contains({tag, type});
}

void AwaitedReplies::ForgetAll() {
  const std::lock_guard lock(mutex_);
  due_.clear();
}

}  // namespace velmora
