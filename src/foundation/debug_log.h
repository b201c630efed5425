#pragma once

#include <cstdint>

namespace velmora {

// Marks a place where something worth knowing has gone wrong. It deliberately writes nothing: the library keeps no
// debug logs on its users' machines.
template <typename... Arguments>
void DebugLog(const char* /*log_name*/, int32_t /*level*/, const char* /*format*/, const Arguments&...) {}

}  // namespace velmora
