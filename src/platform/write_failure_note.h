#pragma once

#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace velmora {

// The system's file systems keep here, per thread, the WriteFailure of the latest operation that creates, writes,
// renames or dates a file, so that a note is never one of an older operation. Noting reads the system's error number,
// so it comes straight after the call.
//
// Always false, for `return NoteWriteFailure(path);`.
bool NoteWriteFailure(std::string_view path);
// Forgets the thread's note when `done`, and otherwise notes the failure. Returns `done`.
bool NoteWriteResult(bool done, std::string_view path);
std::optional<WriteFailure> TakeNotedWriteFailure();

}  // namespace velmora
