/*
 * Resolves a text to a symbol index, from the table if possible and otherwise by asking the
 * server. Resolve picks a path by the written form; the paths that ask go through Ask, which notes
 * the look-up in pending_ before it sends. The reply enters at OnSymbolIds, which first stores
 * what was learnt or refused and only then ends the wait, so those who wake find the result in
 * place. Refusals stay in refused_ until the next logon or ClearNegativeCache, and spare the
 * server repeated questions.
 */
#include "client/symbols/symbol_registry.h"

#include <algorithm>

#include "client/operator_port.h"
#include "client/reference/mkt_hours_table.h"
#include "client/server_link.h"
#include "client/symbols/symbol_reply.h"
#include "client/symbols/written_symbol.h"
#include "connection/message_type.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

using Form = WrittenSymbol::Form;

constexpr uint64_t kRoundTripsToWait = 10;
constexpr uint64_t kShortestWaitMs = 2'000;
constexpr uint64_t kShortestUserModeWaitMs = 5'000;
constexpr uint64_t kLongestWaitMs = 10'000;

}  // namespace

SymbolRegistry::SymbolRegistry(ServerLink& link, const Permissions& permissions, const MktHoursTable& market_hours)
    : SymbolTable(permissions), link_(link), market_hours_(market_hours) {}

ResolvedSymbol SymbolRegistry::ResolveSymbol(std::string_view text, OpTag waiter) {
  const bool wants_to_block = waiter == OpTag::kNone || (user_mode_ && NamesOperator(waiter));
  return Resolve(text, waiter, wants_to_block && wait_for_replies_ && link_.MayWaitForReply());
}

ResolvedSymbol SymbolRegistry::ResolveWithoutWaiting(std::string_view text, OpTag waiter) {
  return Resolve(text, waiter, false);
}

// The pending check comes first, so polling does not send the same question again while someone
// waits for it. A text that cannot be asked for while logged off counts as pending, not unknown.
SymbolStatus SymbolRegistry::CheckSymbolStatus(std::string_view text) {
  const std::string text_sent = TextSent(text);
  if (pending_.HasWaiters(text_sent)) return SymbolStatus::kPending;
  if (ResolveWithoutWaiting(text, OpTag::kSendOnly).index != 0) return SymbolStatus::kResolved;
  return WasRefused(text_sent) ? SymbolStatus::kUnknown : SymbolStatus::kPending;
}

std::string SymbolRegistry::TextSent(std::string_view text) { return ParseWrittenSymbol(text).TextSent(); }

ResolvedSymbol SymbolRegistry::Resolve(std::string_view text, OpTag waiter, bool may_block) {
  const WrittenSymbol written = ParseWrittenSymbol(text);
  switch (written.form) {
    case Form::kAlias:
      return ResolveAlias(written, waiter, may_block);
    case Form::kExact:
      return ResolveCanonicalKey(written);
    case Form::kDefinition:
      return Resolved(DefineSymbol(written.canonical_key, written.alias));
    case Form::kInvalid:
      break;
  }
  return {};
}

ResolvedSymbol SymbolRegistry::ResolveCanonicalKey(const WrittenSymbol& written) {
  if (const uint32_t index = FindSymbol(written.canonical_key)) return Resolved(index);
  // Defined before any answer, so the caller gets an index at once; Learn later adds the details
  // under the same canonical key.
  const uint32_t index = DefineSymbol(written.canonical_key);
  if (!link_.IsLoggedOn()) return {0, written.marked_delayed};
  Ask(written.TextSent(), OpTag::kNone);
  return Resolved(index);
}

ResolvedSymbol SymbolRegistry::ResolveAlias(const WrittenSymbol& written, OpTag waiter, bool may_block) {
  // Under the shared prefix an alias is not trusted: the server is asked again unless the canonical key is known.
  const uint32_t by_alias = FindSymbol(written.alias);
  if (by_alias != 0 && !written.has_shared_prefix) return Resolved(by_alias);
  if (const uint32_t by_key = FindSymbol(written.canonical_key)) return Resolved(by_key);
  if (!link_.IsLoggedOn() || WasRefused(written.alias)) return {0, written.marked_delayed};

  if (may_block) {
    // The wait itself returns nothing: the table is searched again, and index 0 means a refusal, a
    // time-out or a disconnect.
    AskAndWait(written.alias);
    return Resolved(FindSymbol(written.alias));
  }
  ResolvedSymbol result = Resolved(by_alias);
  // With a shared prefix the index already held is returned while the server is asked again. An
  // overlong text is not sent, so it is not marked pending.
  result.pending = Ask(written.alias, waiter);
  return result;
}

// True when an answer is to be expected. A look-up that is lost with the connection is repeated after the next logon.
bool SymbolRegistry::Ask(std::string_view text, OpTag waiter) {
  if (text.size() > kLongestShortText) return false;
  // The waiter is noted before the request leaves, because the reply can arrive on another thread
  // before this one goes on.
  pending_.AddSymbolWaiter(text, waiter);
  SendSymbolRequest(text);
  return true;
}

void SymbolRegistry::AskAndWait(std::string_view text) {
  // Must exist before the request is sent, or an answer that came ahead of the wait would be
  // missed. The logon check below avoids waiting on a link that is already down.
  PendingLookups::BlockedThread blocked(pending_, text);
  if (!Ask(text, OpTag::kNone) || !link_.IsLoggedOn()) return;
  link_.WaitForReply([&] { blocked.Wait(LookupTimeout()); });
}

// A last round trip of 300 ms gives 3000 ms, which user mode raises to 5000; one of 1500 ms gives
// 15000, cut to 10000.
uint32_t SymbolRegistry::LookupTimeout() const {
  const uint64_t shortest = user_mode_ ? kShortestUserModeWaitMs : kShortestWaitMs;
  return static_cast<uint32_t>(std::clamp(kRoundTripsToWait * link_.LastRoundTrip(), shortest, kLongestWaitMs));
}

bool SymbolRegistry::WasRefused(std::string_view text) const { return refused_.Find(text) != 0; }

bool SymbolRegistry::SendSymbolRequest(std::string_view text) {
  if (text.size() > kLongestShortText || !link_.IsLoggedOn()) return false;
  return link_.SendToServer(ByteWriter().U8(ToByte(MessageType::kSymbolIds)).TerminatedText(text).bytes());
}

uint16_t SymbolRegistry::GetMktHoursIndex(uint32_t index) const {
  return static_cast<uint16_t>(market_hours_.Lookup(GetSymbolText(index)));
}

std::string_view SymbolRegistry::GetMktHoursText(uint16_t schedule) const { return market_hours_.GetText(schedule); }

std::optional<SymbolAnswer> SymbolRegistry::OnSymbolIds(std::span<const uint8_t> message, OperatorPort& operators) {
  const auto reply = ParseSymbolReply(message);
  if (!reply) return std::nullopt;

  const std::string_view asked = reply->asked_text;
  ResolvedSymbol symbol;
  if (reply->refused()) {
    refused_.FindOrAdd(asked);
  } else {
    // The alias is learnt without its "~", but the waiters below are looked up by the full text,
    // since that is what Ask noted.
    symbol = Learn(*reply, asked.starts_with(kStoredTextMark) ? asked.substr(1) : asked);
  }
  NotifySymbolWaiters(asked, symbol, operators);
  return SymbolAnswer{asked, symbol.index};
}

void SymbolRegistry::NotifySymbolWaiters(std::string_view text, const ResolvedSymbol& symbol, OperatorPort& operators) {
  for (const OpTag waiter : pending_.Finish(text)) operators.ReKeyOperator(waiter, text, symbol.index, symbol.delayed);
}

void SymbolRegistry::OnLoggedOn(const DataFolder& folder, uint32_t account) {
  LoadServerIds(folder, account);
  ClearNegativeCache();
}

void SymbolRegistry::RepeatPendingLookups() {
  // Sent directly and not through Ask, which would add another waiter to each text.
  for (const std::string& text : pending_.Texts()) SendSymbolRequest(text);
}

void SymbolRegistry::OnDisconnected(const DataFolder& folder, uint32_t account) {
  // Threads are woken before the file is written, so none of them sits through the save.
  pending_.WakeAllThreads();
  SaveServerIds(folder, account);
}

void SymbolRegistry::ClearNegativeCache() { refused_.Clear(); }

}  // namespace velmora
