#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/bar_interval.h"
#include "foundation/etime.h"
#include "foundation/string_dictionary.h"
#include "operators/framework/request/op_type.h"

namespace velmora {

// The stretch of time that a request names.
struct TimeRange {
  static constexpr uint32_t kDefaultRecords = 10;

  explicit TimeRange(ETime now) : etime0(now), end(now) {}

  bool begin_given = false;
  ETime etime0;                      // The anchor time.
  uint32_t begin = kDefaultRecords;  // An ETime value when it was given, else a number of records before the anchor.
  ETime end;
  bool end_given = false;  // Else the end is the time of the request.
};

// A parsed request text. Its texts are ids of the global dictionary, so it is cheap to copy.
struct OpRequest {
  // The empty request; `now` is the server's time.
  explicit OpRequest(ETime now) : range(now) {}

  // These stay valid for as long as the library is loaded.
  std::string_view text() const { return GlobalDictionary().GetText(text_id); }
  std::string_view expression() const { return GlobalDictionary().GetText(expression_id); }
  std::string_view parameters() const { return GlobalDictionary().GetText(parameters_id); }

  const BarInterval& GetInterval() const { return interval; }
  ETime GetAnchorETime() const { return range.etime0; }

  // The same request for another class of operator.
  OpRequest As(OpType other_type) const {
    OpRequest copy = *this;
    copy.type = other_type;
    return copy;
  }

  uint32_t text_id = 0;  // The whole text, as the caller wrote it.
  OpType type = OpType::kNone;
  uint32_t expression_id = 0;  // For an infix operator: the two operands joined by a comma.
  uint32_t parameters_id = 0;  // Search it with FindParam: it begins inside the interval code.
  BarInterval interval;
  TimeRange range;
};

}  // namespace velmora
