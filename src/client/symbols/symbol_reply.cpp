/*
 * Takes a look-up reply apart in wire order: type byte, asked text, stored text, then the details
 * unless it is a refusal.
 */
#include "client/symbols/symbol_reply.h"

#include "foundation/byte_reader.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr size_t kLongestAlternatives = 127;

// Listings beyond the text's length are left out whole: a cut number would name another exchange.
std::string ReadAlternatives(ByteReader& in) {
  std::string text;
  bool full = false;
  while (!in.AtEnd()) {
    const std::string entry = Format("%d,", in.U8());
    // Each listing takes five bytes, of which only the first, the exchange code, is kept.
    in.Skip(4);
    // Once an entry has not fitted, later ones are dropped too, even shorter ones.
    full = full || text.size() + entry.size() > kLongestAlternatives;
    if (!full) text += entry;
  }
  return text;
}

void ReadDetails(ByteReader& in, SymbolReply& reply) {
  reply.server_id = in.U32();
  reply.delay = in.U8();
  if (!in.AtEnd()) reply.name = in.TerminatedText();
  if (!in.AtEnd()) reply.permission_slot = in.U8();
  reply.alternatives = ReadAlternatives(in);
}

}  // namespace

std::optional<SymbolReply> ParseSymbolReply(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  SymbolReply reply;
  reply.asked_text = in.TerminatedText();
  reply.stored_text = in.TerminatedText();
  if (!reply.refused()) ReadDetails(in, reply);
  // One check covers all reads above, so a message cut short yields no reply at all.
  if (!in.ok()) return std::nullopt;
  return reply;
}

}  // namespace velmora
