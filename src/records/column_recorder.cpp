/*
 * Appends records to a bit log and reads them back from a position of its own; the first failure
 * on either side clears ok_, after which writes add nothing and reads give 0.
 */
#include "records/column_recorder.h"

#include <new>

namespace velmora {
namespace {

constexpr uint32_t kWidthBits = 5;  // Holds the width itself; no value has width 0, so that stands for 32.

}  // namespace

void ColumnRecorder::WriteBits(uint32_t width, uint32_t value) {
  if (BytesForBits(log_.position() + width) > kMaxBytes) ok_ = false;
  if (!ok_) return;
  try {
    log_.Bits(width, value);
  } catch (const std::bad_alloc&) {
    ok_ = false;
  }
}

void ColumnRecorder::RecordFit(uint32_t width, uint32_t field) {
  WriteBit(false);
  WriteBits(width, field);
}

void ColumnRecorder::RecordValue(uint32_t value) {
  // The value 5 takes 9 bits: this mark, its width 3 in five bits, and three bits for itself.
  WriteBit(true);
  WriteBits(kWidthBits, BitsNeeded(value));
  WriteBits(BitsNeeded(value), value);
}

uint32_t ColumnRecorder::ReadBits(uint32_t width) {
  if (read_position_ + width > log_.position()) ok_ = false;
  if (!ok_) return 0;
  const uint32_t value = velmora::ReadBits(log_.bytes().data(), read_position_, width);
  read_position_ += width;
  return value;
}

uint32_t ColumnRecorder::ReadValue() {
  const uint32_t width = ReadBits(kWidthBits);
  return ReadBits(width == 0 ? kMaxFieldWidth : width);
}

}  // namespace velmora
