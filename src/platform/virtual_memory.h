#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Address space that is reserved in one piece and given memory page by page. Any thread may call.
class VirtualMemory {
 public:
  static constexpr uint32_t kPageSize = 4096;
  // Reservations begin at a multiple of this and are a multiple of it long.
  static constexpr uint32_t kGranuleSize = 65536;

  // The operating system's. Usable at any time, also while static objects are built or destroyed.
  static VirtualMemory& System();

  // Null on failure.
  [[nodiscard]] virtual uint8_t* Reserve(size_t size) = 0;
  virtual void Release(uint8_t* reservation, size_t size) = 0;

  // Both take whole pages of one reservation.
  [[nodiscard]] virtual bool Commit(uint8_t* pages, size_t size) = 0;
  virtual void Decommit(uint8_t* pages, size_t size) = 0;

 protected:
  ~VirtualMemory() = default;
};

}  // namespace velmora
