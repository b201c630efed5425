#pragma once

#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace velmora {

// The system's file systems keep their latest WriteFailure per thread here. Noting reads the system's error number, so
// it comes straight after the failed call. Always false, for `return NoteWriteFailure(path);`.
bool NoteWriteFailure(std::string_view path);
std::optional<WriteFailure> TakeNotedWriteFailure();

}  // namespace velmora
