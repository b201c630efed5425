#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora {

// Up to 255 optional values of up to 30 bits, each packed at its own width. What does not fit is refused.
class VarWidthList {
 public:
  static constexpr uint32_t kMaxEntries = 255;
  static constexpr uint32_t kMaxWidth = 30;

  uint32_t Count() const { return bytes_.front(); }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // The bit position of an entry; from Count() on, the position after the last.
  uint64_t Seek(uint32_t index) const;
  std::optional<uint32_t> Get(uint32_t index) const;

  // For an index below the count.
  [[nodiscard]] bool Set(uint32_t index, uint32_t value);
  // For any other; the entries skipped are absent.
  [[nodiscard]] bool Append(uint32_t index, uint32_t value);

 private:
  std::vector<uint8_t> bytes_ = {0};
};

}  // namespace velmora
