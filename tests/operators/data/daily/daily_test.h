/*
 * Plays the server's part for tests of daily bars. A test opens a record set, takes the history
 * request that the client sent, and answers it with made-up days, a change notice or a snapshot of
 * the current day. Static helpers then read the set by bar index and field name, with an empty
 * value for what is not there. Bar 0 is the current day, and earlier sessions have negative
 * indexes.
 */
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "router/daily_messages.h"
#include "router/snapshot_messages.h"
#include "support/operator_test.h"

namespace velmora {

// A ready client that knows "ABC". It is Wednesday, 2003-06-18, at noon.
class DailyTest : public ConnectedOperatorTest {
 protected:
  using Days = std::vector<router::TradingDay>;
  using Values = std::vector<std::optional<int32_t>>;
  static constexpr uint32_t kServerId = 77;
  static constexpr std::nullopt_t kNone = std::nullopt;

  void SetUp() override {
    BecomeReady();
    LearnSymbol("ABC", {.symbol = "ABC", .server_id = kServerId, .name = "Abc Inc."});
  }

  static ETime June(int day, int hours = 0) { return ETime::FromCalendar(2003, 6, day, hours); }
  static EDate JuneDay(int day) { return June(day).day_number(); }

  // Days that close at 10.00 plus their number in cents, with a hundred shares for each.
  static Days JuneDays(std::initializer_list<int> numbers) {
    Days days;
    // June 13 closes at 1013 with a volume of 1300, so a value that lands on the wrong bar shows
    // which day it came from.
    for (const int n : numbers) days.push_back({.day = JuneDay(n), .close = 1000 + n, .volume = 100 * n});
    return days;
  }

  std::unique_ptr<TRecordSet> OpenBars(std::string_view request, int count) {
    auto set = Open(request);
    // The sink is attached before Init, so that notices caused by the first fill are caught. Sets
    // opened here share the fixture's one sink, unless a test detaches it.
    set->SetSink(&sink);
    set->Init(count, 0);
    return set;
  }

  std::vector<router::DailyRequest> Requests() {
    std::vector<router::DailyRequest> requests;
    // Sent hands over what has gone out since it was last asked, so a request that was taken once
    // does not come back in a later call.
    for (const auto& message : Sent(MessageType::kHistory)) requests.push_back(*router::ParseDailyRequest(message));
    return requests;
  }

  router::DailyRequest OnlyRequest() {
    const auto requests = Requests();
    // Throwing ends the test at once, as there is no single request to return and answer.
    if (requests.size() != 1) throw std::runtime_error(std::to_string(requests.size()) + " history requests");
    return requests.front();
  }

  // The blocks come newest first.
  void Reply(const router::DailyRequest& request, const std::vector<Days>& blocks) {
    uint16_t number = 0;
    for (const Days& block : blocks) Receive(router::DailyPart(request, number++, block));
    // The end message closes the answer, also when there are no blocks before it.
    Receive(router::DailyEnd(request));
  }

  // Announces a change and returns the request that follows.
  router::DailyRequest ChangeFrom(ETime time) {
    Receive(router::DailyChangeNotice(kServerId, time));
    PassTime(0);
    return OnlyRequest();
  }

  void SendSnapshot(const router::DaySummary& summary) {
    // The latest request is kept, so that a second summary can be sent when the client has not
    // asked again. If it never asked, value() throws below.
    for (const auto& message : Sent(MessageType::kSnapshot)) snapshot_request_ = router::ParseSnapshotRequest(message);
    snapshot_request_.value().chunks = kDayChunk;
    Receive(router::SnapshotAnswer(*snapshot_request_, summary));
  }

  static std::optional<int32_t> Value(const TRecordSet& set, int32_t index, const char* field) {
    uint32_t value = 0;
    if (!set.GetRecDWord(index, set.GetFieldIx(field), &value)) return std::nullopt;
    // The conversion to a signed number turns a wrapped price back into a negative one, so
    // 0xFFFFFFF7 reads as -9.
    return value;
  }

  static double Real(const TRecordSet& set, int32_t index, const char* field) {
    double value = 0;
    // A missing value fails the test here and then reads as 0, unlike in Value, where it is an
    // accepted answer.
    EXPECT_TRUE(set.GetRecDouble(index, set.GetFieldIx(field), &value)) << field;
    return value;
  }

  static Values Row(const TRecordSet& set, int32_t index, std::initializer_list<const char*> fields) {
    Values values;
    for (const char* field : fields) values.push_back(Value(set, index, field));
    return values;
  }

  static Values Column(const TRecordSet& set, const char* field, RecordRange range) {
    Values values;
    for (const RecordIndex index : range) values.push_back(Value(set, index, field));
    return values;
  }

  RecordingSink sink;

 private:
  std::optional<router::SnapshotRequest> snapshot_request_;
};

}  // namespace velmora
