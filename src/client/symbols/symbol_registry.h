#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/op_tag.h"
#include "client/symbols/pending_lookups.h"
#include "client/symbols/symbol_table.h"
#include "foundation/string_dictionary.h"

namespace velmora {

class MktHoursTable;
class OperatorPort;
class ServerLink;
struct WrittenSymbol;

enum class SymbolStatus : int16_t { kResolved = 0, kPending = 1, kUnknown = 2 };

// What a look-up reply said. The text points into the message.
struct SymbolAnswer {
  std::string_view asked_text;
  uint32_t index = 0;  // 0: the server does not know it.
};

// Turns the texts that the host writes into symbol indexes, and asks the server about those that the table lacks.
// WrittenSymbol lists their forms.
//
// Any thread; no lock is held while sending, waiting or delivering.
class SymbolRegistry : public SymbolTable {
 public:
  SymbolRegistry(ServerLink& link, const Permissions& permissions, const MktHoursTable& market_hours);

  // Without a waiter, or in user mode, a text that has to be asked for blocks until the answer, a disconnect or a
  // time-out of 2 to 10 seconds, except on the connection's own threads. A waiter hears the answer through
  // OperatorPort::ReKeyOperator.
  ResolvedSymbol ResolveSymbol(std::string_view text, OpTag waiter = OpTag::kNone);
  // Never blocks, whatever the mode: for callers that hold an operator's lock.
  ResolvedSymbol ResolveWithoutWaiting(std::string_view text, OpTag waiter);

  // Sends a look-up when one is needed, and never blocks. Only a text that the server refused is unknown.
  SymbolStatus CheckSymbolStatus(std::string_view text);

  // The text under which a look-up of `text` goes to the server and comes back.
  static std::string TextSent(std::string_view text);

  // False when not logged on, and for a text of 255 characters or more.
  bool SendSymbolRequest(std::string_view text);

  // The symbol's schedule in the market hours as they are now; 0 when it has none.
  uint16_t GetMktHoursIndex(uint32_t index) const;
  std::string_view GetMktHoursText(uint16_t schedule) const;

  // Takes in the whole look-up reply and tells those who wait for it. Nothing when it is malformed.
  std::optional<SymbolAnswer> OnSymbolIds(std::span<const uint8_t> message, OperatorPort& operators);

  // Loads the account's server ids and forgets the refusals.
  void OnLoggedOn(const DataFolder& folder, uint32_t account);
  // Sends the look-ups that were never answered again. After a logon it follows the permission request, because the
  // answers are judged by the new permissions.
  void RepeatPendingLookups();
  // Ends every blocking look-up and saves the account's server ids.
  void OnDisconnected(const DataFolder& folder, uint32_t account);
  // Lets texts that the server refused be asked for again.
  void ClearNegativeCache();

  void SetUserMode(bool on) { user_mode_ = on; }
  // Off: a look-up without a waiter is only sent.
  void SetWaitForReplies(bool on) { wait_for_replies_ = on; }

 private:
  ResolvedSymbol Resolve(std::string_view text, OpTag waiter, bool may_block);
  ResolvedSymbol ResolveCanonicalKey(const WrittenSymbol& written);
  ResolvedSymbol ResolveAlias(const WrittenSymbol& written, OpTag waiter, bool may_block);
  ResolvedSymbol Resolved(uint32_t index) const { return {index, IsSymbolDelayed(index)}; }

  bool Ask(std::string_view text, OpTag waiter);
  void AskAndWait(std::string_view text);
  uint32_t LookupTimeout() const;
  bool WasRefused(std::string_view text) const;
  void NotifySymbolWaiters(std::string_view text, const ResolvedSymbol& symbol, OperatorPort& operators);

  ServerLink& link_;
  const MktHoursTable& market_hours_;
  PendingLookups pending_;
  StringDictionary refused_;
  std::atomic<bool> user_mode_{false};
  std::atomic<bool> wait_for_replies_{true};
};

}  // namespace velmora
