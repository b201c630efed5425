#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/notifier.h"

namespace velmora {

// Tells the host that one of the library's own files could not be stored, and why, once per file from a Connect() to
// the host's Disconnect() or Shutdown(). Without it a host folder that is read-only or full shows only a session that
// never becomes ready.
//
// A file fails to be stored under its owner's lock, so the text waits until `wake` has TellPending() called on a
// thread that holds none of those locks. Any thread may call; the lock is a leaf.
class UnstoredFiles {
 public:
  UnstoredFiles(Notifier& notifier, std::function<void()> wake) : notifier_(notifier), wake_(std::move(wake)) {}

  // Both are called on the thread whose file operation failed, before it stores anything else: the reason is that of
  // the failure that the file system noted last. Without a noted failure nothing is told.
  // Names the file as the host knows it, for one that is written under another name first.
  void Report(std::string_view file_name);
  // Names the file that failed.
  void Report();

  void TellPending();

  // Tells of every file again, and nothing of what waits.
  void Forget();

 private:
  void Tell(std::string_view file_name, std::string_view reason);

  Notifier& notifier_;
  const std::function<void()> wake_;
  std::mutex mutex_;
  std::set<std::string> told_;  // In lower case.
  std::vector<std::string> pending_;
};

}  // namespace velmora
