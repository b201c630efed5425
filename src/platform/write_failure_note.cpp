#include "platform/write_failure_note.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/path.h"
#include "platform/system_error.h"

namespace velmora {
namespace {

// Nothing that a thread's exit must destroy: a host's thread may end after the library is gone.
struct Note {
  bool noted;
  uint32_t code;
  uint8_t name_length;
  char name[255];
};

thread_local constinit Note note{};

}  // namespace

bool NoteWriteFailure(std::string_view path) {
  note.code = LastSystemError();
  // A folder's path may end with a separator.
  if (!path.empty() && kPathSeparators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  const std::string_view name = FileNameOf(path);
  note.name_length = static_cast<uint8_t>(std::min(name.size(), sizeof note.name));
  std::copy_n(name.begin(), note.name_length, note.name);
  note.noted = true;
  return false;
}

bool NoteWriteResult(bool done, std::string_view path) {
  if (!done) return NoteWriteFailure(path);
  note.noted = false;
  return true;
}

std::optional<WriteFailure> TakeNotedWriteFailure() {
  if (!note.noted) return std::nullopt;
  note.noted = false;
  return WriteFailure{std::string(note.name, note.name_length), DescribeSystemError(note.code)};
}

}  // namespace velmora
