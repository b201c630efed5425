#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "operators/framework/fields/field.h"
#include "records/tick_entry.h"

// The fields of the tick series, and what each shows of a tick.

namespace velmora {

class SymbolTable;

enum class TickField : FieldIndex {
  kTime,
  kSeconds,
  kFlags,
  kBASCodes,
  kIndicator,
  kPriceType,
  kExchange,
  kPrice,
  kSize,
  kETrade,  // The whole tick, which no getter of a set has room for.
  kTick,    // The price of a tick that counts on a tick chart.
};

inline constexpr FieldIndex kTickFieldCount = static_cast<FieldIndex>(TickField::kTick) + 1;

constexpr bool IsPrice(TickField field) { return field == TickField::kPrice || field == TickField::kTick; }

// In any case. The names of a bar's prices stand for "Tick", and "Volume" for "Size".
FieldIndex FindTickField(std::string_view name);
std::optional<std::string_view> TickFieldTitle(FieldIndex field);

std::optional<uint32_t> TickFieldValue(const TickEntry& tick, TickField field);
// How an exchange reads depends on the tick's symbol.
std::optional<std::string> TickFieldText(const TickEntry& tick, TickField field, const SymbolTable& symbols,
                                         uint32_t symbol);

}  // namespace velmora
