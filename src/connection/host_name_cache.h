#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/network.h"

namespace velmora {

// Host names and their addresses, in both directions: the connection works with addresses, people read names.
// A thread of its own, started at first need, finds the names of addresses and refreshes them once an hour.
// Any thread may call; no name is resolved under the cache's lock.
class HostNameCache {
 public:
  // A record holds no more of a name than this.
  static constexpr size_t kLongestName = 31;

  HostNameCache();
  // Saves and stops.
  ~HostNameCache();

  // The address's name, or its dotted form while that is unknown. Blocks only with `resolve_now`, and then only for
  // an address that is new to the cache.
  std::string LookupByAddress(Ipv4Address address, bool resolve_now = false);

  // The address of a host name or dotted address; IsNone() when it has none. Blocks for a name that is not cached.
  Ipv4Address LookupByName(std::string_view name);

  // Names the file that Save() and Load() use. Without one they do nothing.
  void SetPath(std::string path);
  void Save() const;
  // Adds the file's records and has them refreshed.
  void Load();

  // Ends the thread, so that the library can be unloaded. A later need starts it again.
  void Stop();

 private:
  class Records;
  class Refresher;

  void WakeRefresher();

  std::shared_ptr<Records> records_;
};

}  // namespace velmora
