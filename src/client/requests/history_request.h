#pragma once

#include <cstdint>

#include "client/op_tag.h"

namespace velmora {

struct TraceFilter;

enum class HistoryKind : uint8_t { kTicks = 0, kDailyArrays = 1, kMinuteTrades = 2 };

struct HistoryRequest {
  HistoryKind kind = HistoryKind::kTicks;
  uint32_t symbol_index = 0;
  OpTag tag = OpTag::kNone;
  uint32_t from = 0;  // In ETime units, or a record count.
  uint32_t to = 0;    // In ETime units; 0 leaves the end open.
  uint16_t interval = 0;
  bool delayed = false;
  const TraceFilter* filter = nullptr;
  bool extend = false;  // Adds to records that the operator holds.
  // Unless the begin was given, a filtered request that is open or spans under five days asks for the last 50 instead.
  bool begin_given = false;
  bool open = false;  // Real-time updates follow even though `to` is given.
};

// Whether `from` goes out as a count of records rather than as a time.
bool UsesShortForm(const HistoryRequest& request);

}  // namespace velmora
