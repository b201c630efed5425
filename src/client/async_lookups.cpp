/*
 * Fills the host's look-up block and posts a window message once the outcome is known. LookUp
 * answers on the calling thread when the registry has settled the text; otherwise the block waits
 * under that text. OnSymbolAnswer then releases its waiters, while AskAgain sends them all through
 * LookUp again.
 */
#include "client/async_lookups.h"

#include <utility>

#include "client/symbols/symbol_registry.h"
#include "foundation/text.h"
#include "platform/host_window.h"

namespace velmora {

void AsyncLookups::LookUp(SymbolLookupBlock& block) {
  if (block.size != sizeof block) return;
  const std::string_view text = UpToTerminator({block.symbol, sizeof block.symbol});
  const std::string key = SymbolRegistry::TextSent(text);
  if (key.empty()) return Answer(block, 0);

  // Under the lock, so that the server's answer cannot pass between the question and the queueing.
  std::unique_lock lock(mutex_);
  // A text that already has waiters is not checked again; the new block shares their answer.
  const SymbolStatus status = waiting_.contains(key) ? SymbolStatus::kPending : symbols_.CheckSymbolStatus(text);
  if (status == SymbolStatus::kPending) {
    waiting_[key].push_back(&block);
    return;
  }
  lock.unlock();
  const bool known = status == SymbolStatus::kResolved;
  Answer(block, known ? symbols_.ResolveWithoutWaiting(text, OpTag::kSendOnly).index : 0);
}

void AsyncLookups::OnSymbolAnswer(std::string_view asked_text, uint32_t index) {
  std::unique_lock lock(mutex_);
  const auto found = waiting_.find(asked_text);
  if (found == waiting_.end()) return;
  const Blocks blocks = std::move(found->second);
  waiting_.erase(found);
  lock.unlock();
  for (SymbolLookupBlock* block : blocks) Answer(*block, index);
}

void AsyncLookups::AskAgain() {
  std::unique_lock lock(mutex_);
  // The map must be empty before LookUp runs, or it would find each text waiting and ask nothing.
  const auto unanswered = std::exchange(waiting_, {});
  lock.unlock();
  for (const auto& [text, blocks] : unanswered) {
    for (SymbolLookupBlock* block : blocks) LookUp(*block);
  }
}

void AsyncLookups::Answer(SymbolLookupBlock& block, uint32_t index) const {
  const bool found = index != 0;
  if (found) {
    const LookupAnswer answer = symbols_.FormatLookupAnswer(index);
    CopyText(block.answer, sizeof block.answer, answer.text);
    block.count = answer.count;
  }
  // Set after the text and count, and before the post, because the host may read the block once
  // the message arrives.
  block.state = found ? SymbolLookupBlock::kAnswered : SymbolLookupBlock::kNotFound;
  HostWindow(block.window).Post(block.message, found, reinterpret_cast<intptr_t>(&block));
}

}  // namespace velmora
