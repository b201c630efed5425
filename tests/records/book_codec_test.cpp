/*
 * Checks the codec that packs rows of ticks into a book. A book is a row count, a number for its
 * form, the first row in full, two multipliers and then the later rows as changes from the row
 * before. The codec keeps its lists of recent values from one book to the next, so both ends must
 * pass the same books in the same order.
 */
#include "records/book_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "record_testing.h"
#include "support/tick_stream.h"

namespace velmora {
namespace {

using Rows = std::vector<TickEntry>;

const std::string kThreeRows = "00001 11 ";
const std::string kFirstRow =
    "01001 1111101000  00000 0  00001 10  00101 100000  00111 11001000  00001 11  00110 1001110  00011 1100 ";
const std::string kMultipliers = "00100 10000  00110 1100100 ";
// Six presence bits per row: time, price, flags, size, exchange and one more field; the price type
// carries over. Price steps have no sign bit but are signed numbers, so thirty-two ones are -1
// times 16, from 48 back to 32.
const std::string kLaterRows =
    "0  1 111 00000 1  0 0 0 0 "
    "1 001  1 111 11111 11111111111111111111111111111111  1 111 00000 1  1 111 00001 11  1 111 00010 101 "
    "1 111 00000 0";
const std::string kBook = kThreeRows + "00011 1010 " + kFirstRow + kMultipliers + kLaterRows;
const Rows kRows = {
    {1000, 0, 12, 2, 3, 78, 32, 200}, {1000, 0, 12, 2, 3, 78, 48, 200}, {1000, 2, 12, 1, 0, 5, 32, 300}};

TEST(BookCodecTest, ReadsAndWritesABook) {
  EXPECT_EQ(BookCodec().DecodeBook(FromBits(kBook)), kRows);
  EXPECT_EQ(BookCodec().EncodeBook(kRows), FromBits(kBook));
  EXPECT_EQ(BookCodec().DecodeBook(FromBits("00000 0")), Rows());
  EXPECT_EQ(BookCodec().EncodeBook({}), FromBits("00000 0"));
}

TEST(BookCodecTest, ReadsOlderAndNewerVersions) {
  // This form has no multipliers, and the codec then uses 16 and 100.
  EXPECT_EQ(BookCodec().DecodeBook(FromBits(kThreeRows + "00011 1001 " + kFirstRow + kLaterRows)), kRows);
  const std::string newer = kThreeRows + "00011 1100 " + kFirstRow + kMultipliers + "00000 1  00001 10 " + kLaterRows;
  EXPECT_EQ(BookCodec().DecodeBook(FromBits(newer)), kRows);
}

TEST(BookCodecTest, RefusesACutBookAndKeepsItsState) {
  const Bytes book = FromBits(kBook);
  BookCodec codec;
  for (size_t length = 0; length < book.size(); ++length) {
    EXPECT_FALSE(codec.DecodeBook(std::span(book).first(length))) << length;
  }
  // The price step is whole, and the bits run out in the width of the flags; the step must not
  // enter the list.
  const Bytes cut_row = FromBits("0  1 111 00000 1  1 111 1");
  BitReader in(cut_row);
  EXPECT_FALSE(codec.DecodeRow(in, kRows[0]));
  EXPECT_EQ(codec.state().price_steps.count(), 0u);
}

TEST(BookCodecTest, ChoosesTheLargestMultipliersThatDivideEveryRow) {
  BookCodec codec;
  EXPECT_FALSE(codec.EncodeBook(Rows{{.Price = 8, .Size = 300}, {.Price = -48, .Size = 450}}).empty());
  EXPECT_EQ(codec.state().price_multiplier, 8);
  EXPECT_EQ(codec.state().size_multiplier, 1);
}

TEST(BookCodecTest, RefusesRowsThatNoTimeStepJoins) {
  // The gap is 6,300,000,000 seconds. Cut to 32 bits it would be 2,005,032,704, which passes for a
  // valid step.
  EXPECT_TRUE(BookCodec().EncodeBook(Rows{{.Time = 0}, {.Time = 105'000'000}}).empty());
}

TEST(BookCodecTest, BothEndsStayInStepFromBookToBook) {
  BookCodec sender;
  BookCodec receiver;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Rows rows = MakeTickStream(seed * 3, seed);
    EXPECT_EQ(receiver.DecodeBook(sender.EncodeBook(rows)), rows);
  }
}

TEST(BookCodecTest, OrdersRowsByPriceTimeExchangeAndFlags) {
  // In the first four pairs a field of lower rank points the other way, so a wrong order of
  // comparison shows.
  const Rows ascending = {{.Time = 9, .Price = -1},
                          {.Time = 1, .Seconds = 9},
                          {.Time = 2, .Exchange = 9},
                          {.Time = 2, .Seconds = 1, .Flags = 9},
                          {.Time = 2, .Seconds = 1, .Exchange = 1},
                          {.Time = 2, .Seconds = 1, .Flags = 1, .Exchange = 1}};
  for (size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_EQ(BookRowCompare(ascending[i - 1], ascending[i]), -1) << i;
    EXPECT_EQ(BookRowCompare(ascending[i], ascending[i - 1]), 1) << i;
  }
  EXPECT_EQ(BookRowCompare({.Size = 1}, {.Size = 2}), 0);
}

}  // namespace
}  // namespace velmora
