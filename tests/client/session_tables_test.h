/*
 * Puts the test inside a session: the protected base supplies the tables, and the helpers hand
 * them server replies as raw bytes on the test's own thread. Answer and Refuse feed a symbol reply
 * to symbols, while Grant feeds levels to permissions. Operators that a reply concerns are told
 * through waiters.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/byte_writer.h"
#include "foundation/text.h"
#include "support/idle_operators.h"
#include "support/session_tables.h"

namespace velmora {

class SessionTablesTest : public testing::Test, protected SessionTables {
 protected:
  static constexpr OpTag kFirst{0x11223344};
  static constexpr OpTag kSecond{0x55};

  // What the server says of a symbol. In a stored text, "\1" is NYSE and "\10" is CME.
  struct Listing {
    std::string stored_text;
    uint32_t server_id = 0x0107;
    uint8_t delay = 0;
    std::string name = "";
    uint8_t slot = 0;
    std::vector<uint8_t> alternatives = {};
  };

  class Waiters : public IdleOperators {
   public:
    MOCK_METHOD(void, ReKeyOperator, (OpTag, std::string_view, uint32_t, bool), (override));
  };

  static std::string Wire(std::initializer_list<uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }
  static std::string Lookup(const std::string& text) { return "\6" + text + '\0'; }

  // Gives the symbol's index.
  uint32_t Answer(std::string_view asked, const Listing& listing) {
    ByteWriter out;
    out.U8(6).TerminatedText(asked).TerminatedText(listing.stored_text).U32(listing.server_id).U8(listing.delay);
    out.TerminatedText(listing.name).U8(listing.slot);
    for (const uint8_t code : listing.alternatives) out.U8(code).U32(0xFFFFFFFF);
    return symbols.OnSymbolIds(out.bytes(), waiters).value().index;
  }
  // A refusal is an ordinary reply whose stored text is empty and whose server id is 0.
  void Refuse(std::string_view asked) { Answer(asked, {"", 0}); }

  // A permission reply with these {slot, level} pairs, and level 0 elsewhere.
  void Grant(std::initializer_list<std::pair<int, uint32_t>> levels) {
    PermissionWords words{};
    // Sixteen slots share a word, two bits each, slot 0 topmost. Slot 13 at level 2 gives 2 << 4
    // in word 0; slot 40 lands in word 2, shifted by 14. Levels must stay within 0 to 3, or they
    // spill into a neighbour.
    for (const auto& [slot, level] : levels) words[slot / 16] |= level << (30 - slot % 16 * 2);
    ByteWriter out;
    out.U8(22).U8(16).U16(0);
    for (const uint32_t word : words) out.U32(word);
    ASSERT_TRUE(permissions.OnPermissions(out.bytes()));
  }

  // Being strict, it fails a test on a ReKeyOperator call that the test did not expect.
  testing::StrictMock<Waiters> waiters;
};

}  // namespace velmora
