#include "foundation/cmap_alloc.h"

#include "foundation/text.h"
#include "platform/dialogs.h"

namespace velmora {

void CMapAlloc::Remove(const void* pointer) {
  if (descriptions_.erase(pointer) != 0) return;
  WriteToDebugger(Format("Unable to delete %d\n", reinterpret_cast<intptr_t>(pointer)));
}

void CMapAlloc::Dump(std::string_view title) const {
  WriteToDebugger(Format("%s\n", title));
  for (const auto& [pointer, description] : descriptions_) {
    WriteToDebugger(Format("Item %d: %s\n", reinterpret_cast<intptr_t>(pointer), description));
  }
  WriteToDebugger(Format("Done with CMapAlloc dump: %d items\n", descriptions_.size()));
}

}  // namespace velmora
