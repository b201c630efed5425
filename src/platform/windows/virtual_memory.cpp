/*
 * Backs the VirtualMemory interface with VirtualAlloc and VirtualFree, where reserving address
 * space and giving its pages storage are separate steps.
 */
#include "platform/virtual_memory.h"

#include <windows.h>

namespace velmora {
namespace {

class WindowsVirtualMemory final : public VirtualMemory {
 public:
  uint8_t* Reserve(size_t size) override {
    return static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
  }

  // MEM_RELEASE requires a size of 0 and the base address that Reserve returned.
  void Release(uint8_t* reservation, size_t) override { VirtualFree(reservation, 0, MEM_RELEASE); }

  bool Commit(uint8_t* pages, size_t size) override {
    return VirtualAlloc(pages, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
  }

  void Decommit(uint8_t* pages, size_t size) override { VirtualFree(pages, size, MEM_DECOMMIT); }
};

// Initialized at compile time, so static constructors elsewhere can already use it.
constinit WindowsVirtualMemory system_memory;

}  // namespace

VirtualMemory& VirtualMemory::System() { return system_memory; }

}  // namespace velmora
