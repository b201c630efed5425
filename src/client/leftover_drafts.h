#pragma once

#include <string>
#include <string_view>

namespace velmora {

// What may follow the number of the process in a draft's name.
enum class DraftTail {
  kNone,         // The number ends the name.
  kDashAndMore,  // The name may go on with a '-' and anything.
};

// Removes the drafts in `folder` whose writer was killed before it could clear them away. A draft is named `prefix`,
// then the number of the process that writes it, then what `tail` allows; no other file is touched. Another copy of
// the host may be writing its own draft in the same folder right now, so only those of processes that have ended are
// removed.
void RemoveLeftoverDrafts(const std::string& folder, std::string_view prefix, DraftTail tail);

}  // namespace velmora
