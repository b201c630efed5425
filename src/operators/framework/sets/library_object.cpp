#include "velmora/library_object.h"

#include "foundation/memory.h"

namespace velmora {

void* LibraryObject::operator new(std::size_t size) noexcept { return AllocateBlock(size); }

void LibraryObject::operator delete(void* block) noexcept { FreeBlock(block); }

}  // namespace velmora
