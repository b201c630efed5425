#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/price_type.h"
#include "operators/data/price_averages.h"
#include "operators/framework/fields/op_field_set.h"
#include "records/tick_entry.h"

namespace velmora {

struct CorpAction;

// Whether a trade comes before or after those that its bar has so far.
enum class TradeOrder { kOlder, kNewer };

// The fields of intraday bars, and how one trade changes them.
class TradeBars {
 public:
  [[nodiscard]] bool AddFields(OpFieldSet& fields);

  PriceType price_type() const { return close_.price_type(); }
  void SetPriceType(PriceType type);

  // `adjustment` brings the bar's prices into today's terms.
  void Add(RecordIndex bar, const TickEntry& trade, std::optional<double> adjustment, TradeOrder order);

  // Whether any trade has entered the bar.
  bool HasTrades(RecordIndex bar) const { return close_.Has(bar) || volume_.Has(bar) || filter_high_.Has(bar); }

  void MarkCorpAction(RecordIndex bar, const CorpAction& action);
  bool IsCorpActionField(FieldIndex field) const;
  std::optional<std::string> CorpActionText(RecordIndex bar) const;

 private:
  void AddPrice(RecordIndex bar, int32_t price, TradeOrder order);
  void AddVolume(RecordIndex bar, int32_t size);

  Field<int32_t> open_, high_, low_, close_, volume_;
  Field<uint16_t> action_;
  Field<double> action_n_, action_d_;
  Field<int32_t> filter_high_, filter_low_;
  std::array<Field<int32_t>, kPriceAverages.size()> averages_;
};

}  // namespace velmora
