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
  Lookup& lookup = lookups_[EString(text)];
  ++lookup.answers_due;
  lookup.answered = false;
  if (waiter != OpTag::kNone) lookup.waiters.push_back(waiter);
}

bool PendingLookups::HasWaiters(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  const auto found = lookups_.find(text);
  return found != lookups_.end() && !found->second.waiters.empty();
}

bool PendingLookups::IsAsked(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  return lookups_.contains(text);
}

std::vector<std::string> PendingLookups::TextsToAskAgain() {
  const std::lock_guard lock(mutex_);
  std::erase_if(lookups_, [](const auto& entry) { return entry.second.answered; });
  std::vector<std::string> texts;
  for (auto& [text, lookup] : lookups_) {
    texts.emplace_back(text);
    lookup.answers_due = 1;
  }
  return texts;
}

std::vector<OpTag> PendingLookups::Finish(std::string_view text) {
  const std::lock_guard lock(mutex_);
  for (BlockedThread* thread : blocked_) {
    if (thread->text_ == text) thread->answered_.Set();
  }

  std::vector<OpTag> operators;
  const auto found = lookups_.find(text);
  if (found == lookups_.end()) return operators;
  EVector<OpTag>& waiters = found->second.waiters;
  std::copy_if(waiters.rbegin(), waiters.rend(), std::back_inserter(operators), NamesOperator);
  waiters.clear();
  found->second.answered = true;
  if (--found->second.answers_due <= 0) lookups_.erase(found);
  return operators;
}

void PendingLookups::WakeAllThreads() {
  const std::lock_guard lock(mutex_);
  for (BlockedThread* thread : blocked_) thread->answered_.Set();
}

}  // namespace velmora
