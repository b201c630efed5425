/*
 * Routes block requests to the single EMalloc instance and builds terminated text copies on top of
 * it.
 */
#include "foundation/memory.h"

#include "foundation/emalloc.h"
#include "foundation/text.h"

namespace velmora {

void* AllocateBlock(size_t size) noexcept { return EMalloc::Instance().Malloc(size); }

void FreeBlock(void* block) noexcept { EMalloc::Instance().Free(block); }

OwnedText OwnedText::Copy(std::string_view text) noexcept {
  text = UpToTerminator(text);
  OwnedText copy;
  if (auto* characters = static_cast<char*>(AllocateBlock(text.size() + 1))) {
    // string_view::copy returns the count it copied, which is the terminator's index.
    characters[text.copy(characters, text.size())] = '\0';
    copy.characters_.reset(characters);
  }
  return copy;
}

}  // namespace velmora
