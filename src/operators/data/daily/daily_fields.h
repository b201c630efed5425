// What daily bars and the longer bars that are made of them have in common.
#pragma once

#include <array>
#include <string_view>

#include "foundation/etime.h"
#include "operators/framework/fields/field.h"

namespace velmora {

namespace daily_fields {

enum : FieldIndex {
  kOpen,
  kHigh,
  kLow,
  kClose,
  kVolume,
  kOpenInt,
  kCorpActs,
  kCorpActsN,
  kCorpActsD,
  kAvgHL,
  kAvgHLC,
  kAvgOHLC,
  kAvgOC,
  kCount
};

inline constexpr std::array<std::string_view, kCount> kNames = {
    "Open",      "High",      "Low",   "Close",  "Volume",  "OpenInt", "CorpActs",
    "CorpActsN", "CorpActsD", "AvgHL", "AvgHLC", "AvgOHLC", "AvgOC"};

constexpr bool Exists(FieldIndex field) { return field >= 0 && field < kCount; }
constexpr bool IsQuantity(FieldIndex field) { return field == kVolume || field == kOpenInt; }
constexpr bool IsAction(FieldIndex field) { return field >= kCorpActs && field <= kCorpActsD; }
constexpr bool IsAverage(FieldIndex field) { return field >= kAvgHL && field <= kAvgOC; }
constexpr bool IsPrice(FieldIndex field) { return (field >= kOpen && field <= kClose) || IsAverage(field); }

}  // namespace daily_fields

// A session belongs to the day on which it closes, and one that closes at midnight to the day that ends then.
constexpr ETime WithinTradingDay(ETime close) {
  return close != ETime() && close.time_of_day() == 0 ? ETime(close.value() - 1) : close;
}

}  // namespace velmora
