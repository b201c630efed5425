#include "client/unstored_files.h"

#include "foundation/text.h"
#include "platform/file_system.h"

namespace velmora {

void UnstoredFiles::Report(std::string_view file_name) {
  if (const auto failure = Files().TakeWriteFailure()) Tell(file_name, failure->reason);
}

void UnstoredFiles::Report() {
  if (const auto failure = Files().TakeWriteFailure()) Tell(failure->file_name, failure->reason);
}

void UnstoredFiles::Forget() {
  const std::lock_guard lock(mutex_);
  told_.clear();
}

void UnstoredFiles::Tell(std::string_view file_name, std::string_view reason) {
  {
    const std::lock_guard lock(mutex_);
    if (!told_.insert(ToLower(file_name)).second) return;
  }
  notifier_.NotifyStatusText(Format("Cannot store %s: %s", file_name, reason));
}

}  // namespace velmora
