#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "connection/host_name_cache.h"
#include "platform/network.h"

namespace velmora {

// The server that the connection uses or last tried, and the host's wishes for another. Any thread may call.
class CurrentServer {
 public:
  explicit CurrentServer(HostNameCache& host_names) : host_names_(host_names) {}

  Endpoint endpoint() const;
  std::string name() const;

  void SetByName(std::string_view name, uint16_t port);
  // Replaces a dotted name by the host name, once that is known.
  void RefreshName();

  // The server, when one is given, replaces the next choice.
  void RequestSwitch(std::optional<Endpoint> server);
  bool IsSwitchRequested() const { return switch_requested_; }

  // Settles the server of the next attempt, which fulfils a request to switch. Without a candidate it is the one that
  // has the current name; finding its address may block.
  Endpoint Choose(std::optional<Endpoint> candidate);

 private:
  std::optional<Endpoint> TakeWish();

  HostNameCache& host_names_;

  mutable std::mutex mutex_;
  Endpoint endpoint_;
  std::string name_;
  std::optional<Endpoint> wish_;
  std::atomic<bool> switch_requested_{false};
};

}  // namespace velmora
