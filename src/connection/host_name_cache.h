#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "connection/host_records.h"
#include "platform/network.h"
#include "platform/thread.h"

namespace velmora {

// Host names and their addresses, in both directions: the connection works with addresses, people read names.
// A thread of its own, started at first need, finds the names of addresses and refreshes them once an hour.
// Any thread may call; no name is resolved under the cache's lock.
class HostNameCache {
 public:
  HostNameCache() = default;
  // Saves, and waits for the thread.
  ~HostNameCache();

  // The address's name, or its dotted form while that is unknown. Blocks only with `resolve_now`, and then only for
  // an address that is new to the cache.
  std::string LookupByAddress(Ipv4Address address, bool resolve_now = false);

  // The address of a host name or dotted address; IsNone() when it has none. Blocks for a name that is not cached.
  Ipv4Address LookupByName(std::string_view name);

  // Names the file that Save() and Load() use. Without one they do nothing.
  void SetPath(std::string path);
  bool Save() const;
  // Adds the file's records and has them refreshed.
  void Load();

  // Ends the thread, so that the library can be unloaded. A later need starts it again. A thread that is waiting
  // for the name service is not waited for: it ends once it has its answer.
  void Stop();

  // Whether it has a thread. Takes no lock, so it may be asked while the process is ending.
  bool IsRunning() const { return running_; }

 private:
  using Lock = std::unique_lock<std::mutex>;

  // These need the lock.
  void WakeResolver();
  void RefreshDueNames(Lock& lock);

  void RunResolver();

  mutable std::mutex mutex_;
  HostRecords records_;
  std::string path_;

  std::condition_variable changed_;  // Tells of the four flags.
  bool wake_ = false;
  bool stop_ = false;
  bool resolving_ = false;
  std::atomic<bool> running_{false};
  Thread resolver_;
};

}  // namespace velmora
