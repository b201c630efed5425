/*
 * Turns file write failures into status texts for the host. Tell queues a text and calls wake_;
 * TellPending later delivers what has gathered.
 */
#include "client/unstored_files.h"

#include <utility>

#include "foundation/text.h"
#include "platform/file_system.h"

namespace velmora {

void UnstoredFiles::Report(std::string_view file_name) {
  if (const auto failure = Files().TakeWriteFailure()) Tell(file_name, failure->reason);
}

void UnstoredFiles::Report() {
  if (const auto failure = Files().TakeWriteFailure()) Tell(failure->file_name, failure->reason);
}

void UnstoredFiles::TellPending() {
  std::vector<std::string> texts;
  {
    const std::lock_guard lock(mutex_);
    // Taken out under the lock but delivered after it, so a notifier that calls back in cannot
    // deadlock.
    texts.swap(pending_);
  }
  for (const std::string& text : texts) notifier_.NotifyStatusText(text);
}

void UnstoredFiles::Forget() {
  const std::lock_guard lock(mutex_);
  told_.clear();
  pending_.clear();
}

void UnstoredFiles::Tell(std::string_view file_name, std::string_view reason) {
  {
    const std::lock_guard lock(mutex_);
    // Each file is reported once, whatever the case of its name, until Forget.
    if (!told_.insert(ToLower(file_name)).second) return;
    pending_.push_back(Format("Cannot store %s: %s", file_name, reason));
  }
  if (wake_) wake_();
}

}  // namespace velmora
