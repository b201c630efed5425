/*
 * Announces whatever range is asked for at once and answers value reads from the one parsed
 * number, so no record is computed or stored.
 */
#include "operators/data/op_const.h"

#include <algorithm>
#include <string_view>

#include "foundation/numbers.h"
#include "operators/data/op_derived_bars.h"

namespace velmora {
namespace {

constexpr std::string_view kFieldNames[] = {"Open", "High", "Low", "Close", "Volume"};
// Volume's position in kFieldNames, which Start relies on by adding the fields in that order.
constexpr FieldIndex kVolumeField = 4;

}  // namespace

bool OpConst::Init() {
  number_ = ParseDouble(request().text());
  return request().interval.length != BarInterval::kTicks;
}

bool OpConst::Start() {
  return std::ranges::all_of(kFieldNames, [this](std::string_view name) {
    return fields().Add(name, FieldType::kDouble, kPriceField).has_value();
  });
}

RangeResult OpConst::UpdateRange(RecordRange range) {
  if (!range.empty()) NotifyRangeAdded(range);
  return RangeResult::kStarted;
}

std::optional<uint32_t> OpConst::GetRecDWord(RecordIndex /*index*/, FieldIndex field) const {
  // The number 2 reads as 20000 in a four-decimal price field.
  return ToPriceUnits(number_, GetPriceType(field));
}

PriceType OpConst::GetPriceType(FieldIndex field) const {
  return field == kVolumeField ? kPriceTypeThousands : kPriceType4Decimals;
}

}  // namespace velmora
