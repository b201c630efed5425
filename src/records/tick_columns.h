#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "records/column.h"

namespace velmora {

// The columns that both kinds of record block are made of: the minutes, then a dictionary column for each of the other
// fields, in the order of the archive. They all have the same number of rows.
template <size_t kFieldCount>
class TickColumns {
 public:
  using Values = std::array<int32_t, kFieldCount>;

  int32_t Count() const { return static_cast<int32_t>(minutes_.Count()); }

  // Both answer 0 for a row that does not exist.
  uint32_t Minute(int32_t row) const { return static_cast<uint32_t>(minutes_.GetAt(static_cast<uint32_t>(row))); }
  template <typename T>
  T Get(size_t field, int32_t row) const {
    return static_cast<T>(fields_[field].GetAt(static_cast<uint32_t>(row)));
  }

  // Changes one field of an existing row.
  [[nodiscard]] bool Set(size_t field, int32_t row, int32_t value) {
    return row >= 0 && row < Count() && fields_[field].SetAt(static_cast<uint32_t>(row), value);
  }

  // Rewrites or appends a row. A failed append leaves no trace.
  [[nodiscard]] bool SetRow(int32_t row, uint32_t minute, const Values& values, Reserve reserve) {
    const int32_t count = Count();
    if (row < 0 || row > count) return false;
    const auto at = static_cast<uint32_t>(row);
    bool stored = minutes_.SetAt(at, static_cast<int32_t>(minute), {reserve});
    for (size_t field = 0; stored && field < kFieldCount; ++field) {
      stored = fields_[field].SetAt(at, values[field], {reserve});
    }
    if (!stored) Truncate(count);
    return stored;
  }

  void Truncate(int32_t count) {
    minutes_.Truncate(static_cast<uint32_t>(count));
    for (DictColumn& column : fields_) column.Truncate(static_cast<uint32_t>(count));
  }

  void Clear() { *this = TickColumns(); }

  void Compact() {
    minutes_.Compact();
    for (DictColumn& column : fields_) column.Compact();
  }

  uint32_t ByteSize(bool archive) const {
    uint32_t size = minutes_.ByteSize(archive);
    for (const DictColumn& column : fields_) size += column.ByteSize(archive);
    return size;
  }

  [[nodiscard]] bool Write(ByteWriter& out) const {
    return minutes_.Write(out) &&
           std::ranges::all_of(fields_, [&](const DictColumn& column) { return column.Write(out); });
  }

  // After a failure the columns must be cleared.
  [[nodiscard]] bool Read(ByteReader& in) {
    const auto read = [&](DictColumn& column) { return column.Read(in) && column.Count() == minutes_.Count(); };
    return minutes_.Read(in) && std::ranges::all_of(fields_, read);
  }

 private:
  DeltaColumn minutes_;
  std::array<DictColumn, kFieldCount> fields_;
};

}  // namespace velmora
