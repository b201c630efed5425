#pragma once

#include <cstdint>

#include "velmora/export.h"
#include "velmora/library_object.h"

namespace velmora {

class OpManager;
class SnapshotSet;
template <typename Set, typename Sink>
class SinkLink;

// The fields of a snapshot that have a name; docs/snapshot-fields.md lists them all.
namespace snapshot_field {
enum Id : uint8_t {
  kOpen = 0,
  kHigh = 1,
  kLow = 2,
  kLast = 3,
  kPreviousClose = 4,
  kBid = 6,
  kAsk = 7,
  kBestBid = 8,
  kBestAsk = 9,
  kVolume = 10,
  kOpenInterest = 11,
  kLastSize = 12,
  kBidSize = 13,
  kAskSize = 14,
  kBestBidSize = 15,
  kBestAskSize = 16,
  kLastExchange = 17,
  kBidExchange = 18,
  kAskExchange = 19,
  kBestBidExchange = 20,
  kBestAskExchange = 21,
  kPreviousTrade = 22,  // 23 to 25 are the three before it.
  kTradeCount = 26,
  kLastTradeTime = 27,
  kRangeHigh = 28,  // The bounds of a longer range than the day's.
  kRangeLow = 29,
  kReferenceVolume = 31,
  kSymbolNotice = 32,  // These two have no value. They are reported when the symbol's look-up ends.
  kNameNotice = 33,
  kTickHistory = 34,
  kChange = 35,  // Since the previous close.
  kChangePercent = 36,
  kPositionInDay = 37,
  kBlockVolume = 38,
  kBlockCount = 39,
  kCategoryAVolume = 40,  // The feed marks some trades as belonging to one of two categories.
  kCategoryACount = 41,
  kCategoryBVolume = 42,
  kCategoryBCount = 43,
  kTickChange = 44,
  kPositionInRange = 45,
  kCategoryAValue = 46,
  kCategoryBValue = 47,
  kCategorySizeRatio = 48,
  kTradedValue = 49,
  kCategoryValueBalance = 50,
  kAveragePrice = 51,
  kUpTickVolume = 53,
  kUpTickCount = 54,
  kUpTickValue = 55,
  kDownTickVolume = 56,
  kDownTickCount = 57,
  kDownTickValue = 58,
  kMarkedTradePrice = 59,  // Of the last trade with indicator 28.
  kBestSizes = 60,         // A text only.
  kSpread = 61,
  kReferenceDate = 64,
  kShares = 66,  // In millions, like kFloat and kFloatPart.
  kFloat = 67,
  kPayout = 68,
  kFloatPart = 71,
  kIndustryCode = 81,
  kIndustryName = 82,
  kSectorName = 83,
  kPerShareFigure = 88,
  kSharesTimesPrice = 98,
  kPriceMultiple = 99,  // The price over kPerShareFigure.
  kPayoutPercent = 100,
  kReferencePrice1 = 101,
  kReferencePrice2 = 102,
  kReferencePrice3 = 103,
  kChangeFromReference1 = 104,
  kPercentFromReference1 = 105,
  kChangeFromReference2 = 106,
  kPercentFromReference2 = 107,
  kChangeFromReference3 = 108,
  kPercentFromReference3 = 109,
  kBestBidChange = 116,
  kAverageTradeSize = 117,
  kAvgHL = 118,
  kAvgHLC = 119,
  kAvgOHLC = 120,
  kRelativeVolume = 121,
  kBestAskChange = 122,
  kCategoryVolumeRatio = 123,
  kAvgOC = 124,
  kSymbolKind = 125,
  kChangeFromOpen = 127,
  kPercentFromOpen = 128,
  kLastTradeDate = 129,
  kInverseTurnover = 130,
  kTurnover = 131,
  kMinutesDelayed = 150,
  kSymbolIndex = 151,
  kDayRange = 152,
  kDayRangePercent = 153,
  kTrueRange = 154,
  kTrueRangePercent = 155,
  kTimeSinceLastTrade = 156,  // As a text; its value is that of kLastTradeTime.
  kUpDownBalance = 157,
  kUpDownRatio = 158,
  kFloatPartPercent = 160,
  kGap = 161,
  kGapPercent = 162,
  kGapUnfilledPercent = 163,
};
}  // namespace snapshot_field

// Hears what happens to a SnapshotSet. The host implements and owns it.
//
// It is called on the library's dispatch thread, under the rules of ITRecSetSink: the data is not locked meanwhile, so
// a sink may read and delete any set, its own too, and it should return soon.
class ISSSetSink {
 public:
  // Only SnapshotSet::NotifyKind leads here.
  virtual void OnNotify(SnapshotSet* /*set*/, int32_t /*kind*/, int32_t /*a*/, int32_t /*b*/) {}
  // These fields are worth reading again. An id may be listed twice. The list is valid during the call.
  virtual void OnFieldsChanged(SnapshotSet* set, int32_t count, const uint8_t* ids) = 0;

 protected:
  ~ISSSetSink() = default;
};

// The current trading data of one symbol, kept up to date.
//
//   SnapshotSet* quote = pVelmoraClient->CreateSnapshotSet("ABC");
//   quote->SetSink(&sink);
//   quote->Init();
//   ... the sink hears of the fields ...
//   double last;
//   if (quote->GetDouble(snapshot_field::kLast, &last)) ...
//
// The server sends the fields in chunks. Init asks for the prices and volumes of the day, or for the chunks that the
// request names with "&Chunk"; reading a field of any other chunk answers false, asks for it, and the sink hears when
// it is there. All sets of one symbol share their data, so a later one may find its values in place and hear nothing.
//
// Any thread may call any method, and no method throws. A text is cut to its buffer and always terminated; it is empty
// when the answer is false.
class VELMORA_API SnapshotSet : public LibraryObject {
 public:
  // What GetSymbolStatus answers.
  static constexpr int16_t kSymbolKnown = 0;
  static constexpr int16_t kLookingUp = 1;
  static constexpr int16_t kNotFound = 2;

  // What VelmoraClient::DeleteSnapshotSet does. It waits for a call of the sink that runs on another thread; none
  // starts afterwards.
  ~SnapshotSet();

  // Asks for the chunks that are neither there nor on their way. False only when the library is unloading.
  bool Init();

  // Once it has returned, the former sink is not in use on any other thread.
  void SetSink(ISSSetSink* sink);
  ISSSetSink* GetSink() const;

  // Holds the data still, so that several reads agree with each other; see TRecordSet::EnterRead.
  void EnterRead() const;
  void LeaveRead() const;

  // A field as an integer in units of its price type, or as a real number. False, with the output as it was, while the
  // field has no value; false, with the output 0, for a number outside 0 to 255 or one that the account may not read.
  bool GetDWord(int16_t field, uint32_t* value) const;
  bool GetDouble(int16_t field, double* value) const;
  // The same, with 0 in place of false.
  uint32_t RetDWord(int16_t field) const;
  double RetDouble(int16_t field) const;
  // A field as text.
  bool FillBuff(int16_t field, char* buffer, int length) const;
  // 255 for a price before any data has come, 43 for an exchange (four characters), 14 for an invalid number.
  uint8_t GetPriceType(int16_t field) const;

  // The trading day that the data describes, as a day number and as an ETime value; 0 before any has come.
  uint32_t GetEDate() const;
  uint32_t GetETime() const;

  // Snapshot fields have no names: always 0, and always false.
  int16_t GetFieldIx(const char* name) const;
  bool GetFieldTitle(int16_t field, char* buffer, int length) const;
  // The symbol's name, with " {D15}" for data that is 15 minutes late. Without a symbol: the request's expression and
  // " (Looking up..)" or " (Not Found!)".
  bool GetTitle(char* buffer, int length) const;
  // See TRecordSet::GetExpr.
  bool GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const;

  int16_t GetSymbolStatus() const;
  // While the symbol is being looked up, or a chunk is on its way.
  bool IsRequestPending() const;
  // 0 for real-time data.
  uint8_t GetMinutesDelayed() const;

  // Call this set's sink: OnFieldsChanged, and OnNotify with kind 1. False without a sink. `ids` holds `count` ids;
  // they are copied, so the array need only last the call. A negative count, or a null `ids` with ids to read, fails.
  bool NotifyFields(int32_t count, const uint8_t* ids);
  bool NotifyKind(int32_t a, int32_t b);

 private:
  friend class OpManager;

  SnapshotSet() = default;

  SinkLink<SnapshotSet, ISSSetSink>* link_ = nullptr;
};

}  // namespace velmora
