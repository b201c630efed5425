#include "client/symbols/pending_lookups.h"

#include <algorithm>
#include <iterator>

namespace velmora {

PendingLookups::BlockedThread::BlockedThread(PendingLookups& lookups, std::string_view text)
    : lookups_(lookups), text_(text) {
  const std::lock_guard lock(lookups_.mutex_);
  lookups_.blocked_.push_back(this);
}

PendingLookups::BlockedThread::~BlockedThread() {
  const std::lock_guard lock(lookups_.mutex_);
  std::erase(lookups_.blocked_, this);
}

void PendingLookups::AddSymbolWaiter(std::string_view text, OpTag waiter) {
  const std::lock_guard lock(mutex_);
  auto& waiters = waiters_[EString(text)];
  if (waiter != OpTag::kNone) waiters.push_back(waiter);
}

bool PendingLookups::HasWaiters(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  const auto found = waiters_.find(text);
  return found != waiters_.end() && !found->second.empty();
}

std::vector<std::string> PendingLookups::Texts() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& [text, waiters] : waiters_) texts.emplace_back(text);
  return texts;
}

std::vector<OpTag> PendingLookups::Finish(std::string_view text) {
  const std::lock_guard lock(mutex_);
  for (BlockedThread* thread : blocked_) {
    if (thread->text_ == text) thread->answered_.Set();
  }

  std::vector<OpTag> operators;
  if (const auto found = waiters_.find(text); found != waiters_.end()) {
    std::copy_if(found->second.rbegin(), found->second.rend(), std::back_inserter(operators), NamesOperator);
    waiters_.erase(found);
  }
  return operators;
}

void PendingLookups::WakeAllThreads() {
  const std::lock_guard lock(mutex_);
  for (BlockedThread* thread : blocked_) thread->answered_.Set();
}

}  // namespace velmora
