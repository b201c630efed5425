// The fields of a snapshot as texts.

#include <algorithm>
#include <climits>

#include "client/client_core.h"
#include "foundation/text.h"
#include "operators/data/snapshot/op_snapshot.h"
#include "operators/data/snapshot/snapshot_field_table.h"

namespace velmora {
namespace {

using namespace snapshot_field;

// Used both as the threshold and as the divisor in BestSizesText.
constexpr int32_t kRoundLot = 100;
constexpr int32_t kIndustriesPerSector = 100;

// Shown in round lots if both sides reach one, else both as they are, so that the two numbers
// always share a unit: 500 and 1230 give "5 x 12", 80 and 500 give "80 x 500". Odd remainders are
// cut off.
OptionalText BestSizesText(SnapshotFields fields) {
  const auto bid = fields.Get(kBestBidSize), ask = fields.Get(kBestAskSize);
  if (!bid || !ask) return std::nullopt;
  const int32_t unit = std::min(*bid, *ask) >= kRoundLot ? kRoundLot : 1;
  return Format("%d x %d", *bid / unit, *ask / unit);
}

std::string ClockText(ETime::Time time) { return Format("%02d:%02d:%02d", time.hours, time.minutes, time.seconds); }

// A sign for each trade that the history holds room for, the newest last; a blank for one not seen yet, so the text
// always has the same width.
std::string TickHistoryText(uint32_t history) {
  constexpr std::string_view kSigns = " -=+";  // By Movements::Direction.
  constexpr size_t kTrades = sizeof(history) * CHAR_BIT / Movements::kDirectionBits;
  std::string text(kTrades, ' ');
  // The newest trade sits in the lowest bits, so the text is filled from its end backwards while
  // the history is shifted down.
  for (size_t trade = kTrades; trade-- > 0; history >>= Movements::kDirectionBits) {
    text[trade] = kSigns[history % kSigns.size()];
  }
  return text;
}

// Goes from the low byte up and stops once nothing but zero bytes is left. A zero byte below a
// character becomes a blank, which keeps the later ones in their place: 0x00410042 gives "B A".
std::string CharactersText(uint32_t packed) {
  std::string text;
  for (; packed != 0; packed >>= 8) text += (packed & 0xFF) != 0 ? static_cast<char>(packed) : ' ';
  return text;
}

}  // namespace

OptionalText OpSnapshot::FillBuff(uint8_t id) {
  if (id == kBestSizes) return BestSizesText(fields());
  // Compared by slot, not by id, because several ids share this slot and TradeTimeText tells them
  // apart.
  if (kSnapshotIdToSlot[id] == summary_slots::kLastTradeTime) return TradeTimeText(id);
  const auto value = GetDWord(id);
  return value ? OptionalText(ValueText(id, static_cast<int32_t>(*value))) : std::nullopt;
}

OptionalText OpSnapshot::TradeTimeText(uint8_t id) const {
  const auto time = last_trade_ ? last_trade_->minute * ETime::kMinute : summary_.Get(summary_slots::kLastTradeTime);
  if (!time) return std::nullopt;
  if (id == kLastTradeDate) {
    const ETime::Date date = GetYMD(*time);
    return Format("%04d.%02d.%02d", date.year, date.month, date.day);
  }
  // The server clock can lag behind the trade's time; the maximum then makes the elapsed time zero
  // instead of negative.
  if (id == kTimeSinceLastTrade) return ClockText(ETime(std::max(client().GetServerETime(), *time) - *time).GetTime());
  ETime::Time clock = GetHMS(*time);
  // The seconds are put in last, since the time above was built from whole minutes.
  if (last_trade_) clock.seconds = last_trade_->second;
  return ClockText(clock);
}

std::string OpSnapshot::ValueText(uint8_t id, int32_t value) const {
  const PriceType type = GetPriceType(id);
  switch (id) {
    case kIndustryName:
    case kSectorName: {
      // A sector goes by the name of its first code: 3573 is looked up as 3500.
      const int32_t code = id == kSectorName ? value - value % kIndustriesPerSector : value;
      return client().industries().GetIndustryName(code).value_or(Format("%04d", value));
    }
    case kTickHistory:
      return TickHistoryText(static_cast<uint32_t>(value));
    case kTickChange:
    case kChange:
    case kChangeFromOpen:
    case kChangeFromReference1:
    case kChangeFromReference2:
    case kChangeFromReference3:
    case kGap:
      return (value > 0 ? "+" : "") + FormatPrice(value, summary_.price_type);
    case kTurnover:
    case kInverseTurnover:
      // Derived reports a turnover that cannot be computed as 0, so a 0 is shown as an empty text
      // and not as a figure.
      return fields().Turnover() == 0 ? "" : FormatPrice(value, type);
    case kCategoryAValue:
    case kCategoryBValue:
    case kTradedValue:
    case kCategoryValueBalance:
    case kUpTickValue:
    case kDownTickValue:
      return FormatPrice(value, type) + "k";
    default:
      return type == kPriceTypeCharacters ? CharactersText(static_cast<uint32_t>(value)) : FormatPrice(value, type);
  }
}

}  // namespace velmora
