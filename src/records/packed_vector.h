#pragma once

#include <cstdint>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "records/packed_chunk.h"

namespace velmora {

// A small run of integers of one width, with an archive form of its own: at most 65535 values in 65535 bytes. Until
// it is given a width, every value is 0. An operation that fails changes nothing.
class PackedVector {
 public:
  uint32_t Count() const { return values_.Count(); }
  uint32_t Bits() const { return values_.Bits(); }
  uint32_t Get(uint32_t index) const { return values_.GetUnsigned(index); }
  int32_t GetSigned(uint32_t index) const { return values_.GetSigned(index); }

  // Stores the low Bits() bits of the value, growing the count to reach the index.
  [[nodiscard]] bool Set(uint32_t index, uint32_t value);
  [[nodiscard]] bool SetWidth(uint32_t bits, bool is_signed);

  [[nodiscard]] bool Write(ByteWriter& out) const;
  [[nodiscard]] bool Read(ByteReader& in);

 private:
  PackedChunk values_;
};

}  // namespace velmora
