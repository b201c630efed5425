#pragma once

#include <cstdint>
#include <span>

#include "records/bit_stream.h"

namespace velmora {

// A log of a column's writes, from which Replay() rebuilds the column. It is read from its start, in written order.
class ColumnRecorder {
 public:
  static constexpr uint32_t kMaxBytes = 0xFFFF;

  void WriteBit(bool set) { WriteBits(1, set ? 1 : 0); }
  void WriteBits(uint32_t width, uint32_t value);
  // The two kinds of record: a field that went into its chunk as it was, and a value that needed more than that.
  void RecordFit(uint32_t width, uint32_t field);
  void RecordValue(uint32_t value);

  bool ReadBit() { return ReadBits(1) != 0; }
  uint32_t ReadBits(uint32_t width);
  uint32_t ReadValue();

  // False for good once a write found no room or a read passed the end.
  bool ok() const { return ok_; }
  std::span<const uint8_t> bytes() const { return log_.bytes(); }

 private:
  BitWriter log_;
  uint64_t read_position_ = 0;
  bool ok_ = true;
};

}  // namespace velmora
