/*
 * Builds history messages with the router's own writers and checks that ParseHistoryPart reads
 * them back and refuses truncated ones, then steps HistoryBatchTimer through given millisecond
 * times.
 */
#include "operators/data/history_parts.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/byte_writer.h"
#include "router/history_messages.h"

namespace velmora {
namespace {

const router::TraceRequest kRequest{.server_id = 7, .tag = 1234};
const std::vector<uint8_t> kArchive = {1, 2, 3, 4, 5};

// After the router's header come the first time, the last time, the count and the archive with its
// length in front.
std::vector<uint8_t> Part(uint16_t number) {
  ByteWriter out;
  out.Bytes(router::HistoryPartHeader(kRequest, number)).U32(100).U32(200).U32(9);
  return out.U32(static_cast<uint32_t>(kArchive.size())).Bytes(kArchive).Take();
}

TEST(HistoryPartsTest, ReadsThePartsThatTheRouterWrites) {
  // The archive is a view into the message.
  const std::vector<uint8_t> message = Part(0);
  const auto first = ParseHistoryPart(ByteReader(message));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->ends_reply);
  EXPECT_EQ(first->first_time, ETime(100));
  EXPECT_EQ(first->last_time, ETime(200));
  EXPECT_EQ(first->count, 9u);
  EXPECT_EQ(std::vector(first->archive.begin(), first->archive.end()), kArchive);

  // The message is a temporary that is gone after this statement, so `later` may be asked for its
  // plain values but not for its archive.
  const auto later = ParseHistoryPart(ByteReader(Part(3)));
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->ends_reply);

  const auto end = ParseHistoryPart(ByteReader(router::HistoryEnd(kRequest)));
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->ends_reply);
}

TEST(HistoryPartsTest, RefusesEveryPartThatIsCutShort) {
  const std::vector<uint8_t> whole = Part(1);
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(ParseHistoryPart(ByteReader(std::span(whole).first(size)))) << size << " bytes";
  }
}

// The part at 10'000 starts a period of 3'000, so the batch is due at 13'000. Saying so starts the
// next period, which ends at 16'000. After Stop nothing is due until a new part starts a period,
// and that part itself is not yet due.
TEST(HistoryPartsTest, ABatchIsDueOncePerPeriodFromItsFirstPart) {
  HistoryBatchTimer timer;
  EXPECT_FALSE(timer.IsDue(10'000));
  EXPECT_FALSE(timer.OnPartQueued(10'000));
  EXPECT_FALSE(timer.OnPartQueued(12'999));
  EXPECT_TRUE(timer.OnPartQueued(13'000));
  EXPECT_FALSE(timer.IsDue(13'001));
  EXPECT_TRUE(timer.IsDue(16'000));

  timer.Stop();
  EXPECT_FALSE(timer.IsDue(50'000));
  EXPECT_FALSE(timer.OnPartQueued(50'000));
}

}  // namespace
}  // namespace velmora
