/*
 * Checks that a sale record reads and writes its full form and its deltas bit for bit. Numbers are
 * spelled as five bits for the width minus one, then the value, so 00010 101 is 5. A full form
 * carries the fields, two multipliers and the lists of recent values, while a delta names places
 * in those lists. Sender and receiver must therefore hold equal lists, so the tests compare whole
 * records byte for byte. An empty result from EncodeDelta tells the sender to send the full form
 * instead.
 */
#include "records/ba_sale_record.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/id_allocator.h"
#include "record_testing.h"
#include "support/tick_stream.h"

namespace velmora {
namespace {

const std::string kRecordFive = "00010 101 ";
// Symbol 2, multipliers 5 and 100, then the fields of kEntry.
const std::string kFields = kRecordFive +
                            "00001 10  00010 101  00110 1100100  01001 1111101000  00101 111011  00111 10000000 "
                            "00001 11  00011 1100  00110 1001110  01000 111110100  00111 11001000 ";
// Flags [0x80], sizes [2, 1], price steps [3, 7], no indicators, exchanges [78].
const std::string kLists = "001 00111 10000000  010 00001 10 01  010 00010 011 111  000  001 00110 1001110";
constexpr TickEntry kEntry = {1000, 59, 12, 0x80, 3, 78, 500, 200};

// Every field changes.
const std::string kLongDelta = kRecordFive +
                               "1 111 00001 11  1 0 111 00000 1  1 111 00001 10  1 001  1 111 00000 1  1 111 00000 0 "
                               "1 00011 1110";

bool Apply(BASaleRecord& record, std::span<const uint8_t> delta) {
  const auto header = BASaleRecord::ReadDeltaHeader(delta);
  return header && header->record_id == record.record_id &&
         record.ApplyDelta(delta, header->bit_position) == BASaleRecord::DeltaResult::kApplied;
}

class BASaleRecordTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(record.Decode(full_form), full_form.size()); }

  const Bytes full_form = FromBits("1011 " + kFields + kLists);
  BASaleRecord record;
};

TEST_F(BASaleRecordTest, ReadsAndWritesTheFullForm) {
  EXPECT_EQ(record.entry, kEntry);
  EXPECT_EQ(record.record_id, 5u);
  EXPECT_EQ(record.symbol_id, 2u);
  EXPECT_EQ(ToBytes(record.Bytes().subspan(24, 8)), FromHex("00 05 64 01 80 00 00 00"));
  EXPECT_EQ(ToBytes(record.Bytes().subspan(85, 13)), FromHex("02 03 00 00 00 07 00 00 00 00 00 00 00"));
  EXPECT_EQ(record.Encode(), full_form);
}

TEST_F(BASaleRecordTest, ReadsOlderAndNewerVersions) {
  // The last form has two more numbers, 7 and 1, ahead of the lists; they must be skipped without
  // a trace.
  for (const std::string& bits : {"1001 " + kFields + kLists, "1101 " + kFields + "00010 111  00000 1 " + kLists}) {
    BASaleRecord other;
    EXPECT_NE(other.Decode(FromBits(bits)), 0u);
    EXPECT_EQ(ToBytes(other.Bytes()), ToBytes(record.Bytes()));
  }
}

TEST_F(BASaleRecordTest, ReadsAndWritesDeltas) {
  // The presence bits stand for time, price, flags, size, exchange, one more field and price type.
  // A price change has a sign bit and a place: 1 1 000 goes down by step 3 times multiplier 5, so
  // 500 becomes 485. Code 111 announces a new value instead of a place.
  const std::pair<std::string, TickEntry> cases[] = {
      {kRecordFive + "0 0 0 0 0 0", kEntry},
      {kRecordFive + "1 000  0 0 0 0 0", {1001, 0, 12, 0x80, 3, 78, 500, 200}},
      {kRecordFive + "0  1 1 000  0 0 0 0", {1000, 59, 12, 0x80, 3, 78, 485, 200}},
      {kRecordFive + "0  1 0 001  0 0 0 0", {1000, 59, 12, 0x80, 3, 78, 535, 200}},
      {kLongDelta, {1000, 58, 14, 2, 0, 1, 505, 100}},
  };
  for (const auto& [bits, entry] : cases) {
    BASaleRecord sender;
    // A delta also changes the lists, so both records start afresh for each case.
    ASSERT_TRUE(sender.Decode(full_form) && record.Decode(full_form));
    EXPECT_EQ(sender.EncodeDelta(entry), FromBits(bits)) << bits;
    EXPECT_TRUE(Apply(record, FromBits(bits))) << bits;
    EXPECT_EQ(record.entry, entry);
    EXPECT_EQ(ToBytes(record.Bytes()), ToBytes(sender.Bytes()));
  }
}

TEST_F(BASaleRecordTest, ADeltaEndsBeforeItsLastZeroBit) {
  // Id 16 makes a header of ten bits, so six zero bits end exactly at two bytes and a seventh
  // would add a third byte. With id 5 the padding would hide it.
  record.record_id = 16;
  EXPECT_EQ(record.EncodeDelta(kEntry), FromBits("00100 10000  000000"));
}

TEST_F(BASaleRecordTest, StartsAFieldOnlyWhenThreeBitsFollowItsPresenceBit) {
  EXPECT_TRUE(Apply(record, FromBits(kRecordFive)));
  EXPECT_TRUE(Apply(record, FromBits(kRecordFive + "0 0 0 0 0  1 11")));
  EXPECT_EQ(record.entry, kEntry);
  // Read, the code names a place beyond the one exchange.
  EXPECT_EQ(record.ApplyDelta(FromBits(kRecordFive + "0 0 0 0  1 001"), 8), BASaleRecord::DeltaResult::kOutOfStep);
}

TEST_F(BASaleRecordTest, ACutMessageChangesNothing) {
  BASaleRecord fresh;
  for (size_t length = 0; length < full_form.size(); ++length) {
    EXPECT_EQ(fresh.Decode(std::span(full_form).first(length)), 0u);
  }
  EXPECT_EQ(ToBytes(fresh.Bytes()), ToBytes(BASaleRecord().Bytes()));

  const Bytes before = ToBytes(record.Bytes());
  const Bytes delta = FromBits(kLongDelta);
  // The header, time and price take 30 bits, so 40 bits stop one short of the end of the flags.
  // What was already read must not reach the record.
  EXPECT_FALSE(Apply(record, std::span(delta).first(5)));  // Inside the flags.
  EXPECT_EQ(ToBytes(record.Bytes()), before);
}

TEST_F(BASaleRecordTest, ACodeBeyondAListsCountChangesNothingAndSaysSo) {
  const std::string beyond_the_count[] = {
      "0  1 0 010",          // Two price steps.
      "0 0  1 001",          // One flags value.
      "0 0 0  1 010",        // Two sizes.
      "0 0 0 0  1 001",      // One exchange.
      "0 0 0 0 0  1 000 0",  // No indicator.
      "1 000  1 1 001  1 000  1 010",
  };
  const Bytes before = ToBytes(record.Bytes());
  for (const std::string& fields : beyond_the_count) {
    SCOPED_TRACE(fields);
    const Bytes delta = FromBits(kRecordFive + fields);
    EXPECT_EQ(record.ApplyDelta(delta, 8), BASaleRecord::DeltaResult::kOutOfStep);
    EXPECT_EQ(ToBytes(record.Bytes()), before);
  }
}

TEST_F(BASaleRecordTest, TakesOnlyAWholeCopyOfItself) {
  BASaleRecord sender;
  ASSERT_NE(sender.Decode(full_form), 0u);
  TickEntry next = kEntry;
  next.Exchange = 'n';
  ASSERT_FALSE(sender.EncodeDelta(next).empty());
  const Bytes copy = ToBytes(sender.Bytes());

  // Offsets 25 and 26 are the multipliers, and zero is refused. The five lists start at 27, 56,
  // 85, 114 and 143 with a count, which may not pass seven.
  const struct {
    size_t offset;
    uint8_t value;
  } spoilt[] = {{25, 0}, {26, 0}, {27, 8}, {56, 9}, {85, 8}, {114, 8}, {143, 0xFF}, {172, 6}, {175, 1}};
  const Bytes before = ToBytes(record.Bytes());
  EXPECT_FALSE(record.TakeCopy(std::span(copy).first(179)));
  for (const auto& [offset, value] : spoilt) {
    Bytes bad = copy;
    bad.at(offset) = value;
    EXPECT_FALSE(record.TakeCopy(bad)) << offset;
  }
  EXPECT_EQ(ToBytes(record.Bytes()), before);

  // Byte 24 is the claim to own the id. A copy must drop it, or two records would free the same
  // id. The byte beyond the end is ignored.
  Bytes claiming_its_id = copy;
  claiming_its_id.at(24) = 1;
  claiming_its_id.push_back(0xEE);
  ASSERT_TRUE(record.TakeCopy(claiming_its_id));
  EXPECT_FALSE(record.owns_id);
  EXPECT_EQ(ToBytes(record.Bytes()), copy);
  EXPECT_EQ(record.entry, next);
  EXPECT_EQ(record.coding.exchanges[1], uint32_t{'n'});
}

TEST_F(BASaleRecordTest, FallsBackToTheFullFormWithFinerMultipliers) {
  TickEntry next = kEntry;
  // 250 is no multiple of 100, so no delta can say it, and the multiplier falls to 10 for the full
  // form that follows.
  next.Size = 250;
  EXPECT_TRUE(record.EncodeDelta(next).empty());
  EXPECT_EQ(record.coding.size_multiplier, 10);

  record.coding.price_multiplier = 32;
  next.Price += 48;
  EXPECT_TRUE(record.EncodeDelta(next).empty());
  EXPECT_EQ(record.coding.price_multiplier, 16);

  // These minutes make 6,000,000,000 seconds, more than the longest time step. The record still
  // takes the entry, ready for Encode.
  next.Time += 100'000'000;
  EXPECT_TRUE(record.EncodeDelta(next).empty());
  EXPECT_EQ(record.entry, next);
}

TEST_F(BASaleRecordTest, AReceiverFollowsASenderByteForByte) {
  std::mt19937 random(2);
  BASaleRecord sender;
  sender.record_id = 70'000;
  sender.coding.price_multiplier = 32;
  sender.coding.size_multiplier = 100;
  int full_forms = 0;
  for (TickEntry tick : MakeTickStream(5000)) {
    if (random() % 10 == 0) tick.Price = AnyNumber(random);
    if (random() % 10 == 0) tick.Size = static_cast<uint32_t>(AnyNumber(random));
    const Bytes delta = sender.EncodeDelta(tick);
    full_forms += delta.empty() ? 1 : 0;
    // Apply compares ids and the receiver starts with id 5, so the first tick must arrive as a
    // full form.
    ASSERT_TRUE(delta.empty() ? record.Decode(sender.Encode()) != 0 : Apply(record, delta));
    ASSERT_EQ(record.entry, tick);
    ASSERT_EQ(ToBytes(record.Bytes()), ToBytes(sender.Bytes()));
  }
  EXPECT_LT(full_forms, 10);
}

TEST_F(BASaleRecordTest, FreesOnlyTheIdThatItAllocated) {
  const uint32_t in_use = GlobalIdAllocator().ids_in_use();
  {
    const BASaleRecord bystander(true);
    {
      BASaleRecord work(true);
      // Decode gives this record the bystander's id, yet its destructor must free the id that it
      // allocated itself.
      EXPECT_NE(work.Decode(bystander.Encode()), 0u);
    }
    EXPECT_NE(BASaleRecord(true).record_id, bystander.record_id);
  }
  EXPECT_EQ(GlobalIdAllocator().ids_in_use(), in_use);
}

}  // namespace
}  // namespace velmora
