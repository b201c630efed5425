#include "platform/virtual_memory.h"

#include <sys/mman.h>

namespace velmora {
namespace {

class PosixVirtualMemory final : public VirtualMemory {
 public:
  // mmap aligns to pages only, so this takes a granule more than it needs and trims both ends.
  uint8_t* Reserve(size_t size) override {
    void* mapping = mmap(nullptr, size + kGranuleSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const size_t lead = -reinterpret_cast<uintptr_t>(mapping) % kGranuleSize;
    uint8_t* reservation = static_cast<uint8_t*>(mapping) + lead;
    if (lead != 0) munmap(mapping, lead);
    munmap(reservation + size, kGranuleSize - lead);
    return reservation;
  }

  void Release(uint8_t* reservation, size_t size) override { munmap(reservation, size); }

  bool Commit(uint8_t* pages, size_t size) override { return mprotect(pages, size, PROT_READ | PROT_WRITE) == 0; }

  void Decommit(uint8_t* pages, size_t size) override {
    madvise(pages, size, MADV_DONTNEED);
    mprotect(pages, size, PROT_NONE);
  }
};

constinit PosixVirtualMemory system_memory;

}  // namespace

VirtualMemory& VirtualMemory::System() { return system_memory; }

}  // namespace velmora
