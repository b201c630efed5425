#include "operators/data/history_parts.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/byte_writer.h"
#include "router/history_messages.h"

namespace velmora {
namespace {

const router::TraceRequest kRequest{.server_id = 7, .tag = 1234};
const std::vector<uint8_t> kArchive = {1, 2, 3, 4, 5};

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
  EXPECT_TRUE(first->opens_reply);
  EXPECT_EQ(first->first_time, ETime(100));
  EXPECT_EQ(first->last_time, ETime(200));
  EXPECT_EQ(first->count, 9u);
  EXPECT_EQ(std::vector(first->archive.begin(), first->archive.end()), kArchive);

  const auto later = ParseHistoryPart(ByteReader(Part(3)));
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->opens_reply || later->ends_reply);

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

// Asked from 1000 to the present, at a server time of 2000; a week is 302400 units.
TEST(HistoryPartsTest, AReplyRunsOnFromItsNewestPartOrIsSpoiled) {
  struct Case {
    const char* what;
    std::vector<HistoryPart> parts;
    size_t taken;
  };
  const auto part = [](uint16_t number, uint32_t first, uint32_t last) {
    return HistoryPart{.number = number, .first_time = ETime(first), .last_time = ETime(last)};
  };
  const Case cases[] = {
      {"newest first, the oldest before the start", {part(0, 1500, 1900), part(1, 1200, 1499), part(2, 10, 20)}, 3},
      {"one moment at a time", {part(0, 1500, 1500), part(1, 1500, 1500)}, 2},
      {"not from 0", {part(1, 1500, 1900)}, 0},
      {"a part twice", {part(0, 1500, 1900), part(1, 1200, 1499), part(1, 1200, 1499)}, 2},
      {"a part missing", {part(0, 1500, 1900), part(2, 1200, 1499)}, 1},
      {"an older part first", {part(0, 1200, 1499), part(1, 1500, 1900)}, 1},
      {"ends before it begins", {part(0, 1900, 1500)}, 0},
      {"the newest ends before the start", {part(0, 10, 999)}, 0},
      {"begins more than a week ahead", {part(0, 2000 + 302'401, 2000 + 302'402)}, 0},
  };
  for (const Case& test : cases) {
    ReplyRun run;
    size_t taken = 0;
    for (const HistoryPart& next : test.parts) taken += run.Take(next, {ETime(1000), ETime()}, 2000);
    EXPECT_EQ(taken, test.taken) << test.what;
    EXPECT_EQ(run.spoiled(), test.taken < test.parts.size()) << test.what;
  }

  // While the server has not told its time, no part is too far ahead.
  ReplyRun unknown_clock;
  EXPECT_TRUE(unknown_clock.Take(part(0, 2000 + 302'401, 2000 + 302'402), {ETime(1000), ETime()}, std::nullopt));

  // A reply for a span that ends begins no later than its end.
  for (const auto& [first, taken] : {std::pair(1100u, true), std::pair(1101u, false)}) {
    ReplyRun run;
    EXPECT_EQ(run.Take(part(0, first, 1200), {ETime(1000), ETime(1100)}, 2000), taken) << first;
  }
}

}  // namespace
}  // namespace velmora
