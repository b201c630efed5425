#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Removes the drafts in `folder` whose writer was killed before it could clear them away. A draft is named `prefix`,
// the number of the process that writes it and, for some, a '-' and more. Another copy of the host may be writing its
// own draft in the same folder right now, so only those of processes that have ended are removed.
void RemoveLeftoverDrafts(const std::string& folder, std::string_view prefix);

}  // namespace velmora
