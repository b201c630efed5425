// Feeds a run of messages, each behind a length byte, to every handler of the client's tables.

#include "foundation/byte_reader.h"
#include "support/idle_operators.h"
#include "support/session_tables.h"

namespace velmora {
namespace {

// Takes a symbol the table has just accepted through calls that look it up by text or index. The
// results are dropped, as running to the end is the whole test.
void UseSymbol(SessionTables& tables, const SymbolAnswer& answer) {
  tables.symbols.CheckSymbolStatus(answer.asked_text);
  tables.symbols.FormatSymbol(answer.index, true, tables.permissions.host_copy());
  tables.symbols.FormatLookupAnswer(answer.index);
  tables.requests.SendSnapshotRequest(answer.index, OpTag::kNone, false, 1);
}

void Receive(SessionTables& tables, std::span<const uint8_t> message) {
  IdleOperators operators;
  if (const auto answer = tables.symbols.OnSymbolIds(message, operators)) UseSymbol(tables, *answer);
  tables.permissions.OnPermissions(message);
  tables.requests.top_lists().OnTopListNames(message);
  tables.requests.codes().OnCodeTableUpdate(message);
  tables.feed.OnRealtimeUpdate(message, true, operators);
  tables.feed.OnCompactTrade(message, operators);
  tables.feed.OnSubscriberRecord(message, operators);
  tables.feed.OnRecordCheck(message);
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora::SessionTables tables;
  tables.requests.codes().MarkRequested(100);
  // A length byte of 0 gives an empty message, which each handler must also bear; the longest has
  // 255 bytes. The tables live for one input, so messages build on earlier ones but never on
  // another input.
  for (velmora::ByteReader in({data, size}); !in.AtEnd();) velmora::Receive(tables, in.Bytes(in.U8()));
  return 0;
}
