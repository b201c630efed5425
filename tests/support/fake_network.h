#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/named_objects.h"
#include "platform/network.h"
#include "platform/process.h"
#include "platform/replaceable.h"

// What keeps a test program to itself. Each is in force for as long as it lives, and every test program has one of
// each.

namespace velmora {

// Refuses every address outside 127.0.0.0/8.
class LoopbackGate final : public NetworkGate {
 public:
  std::vector<Endpoint> refused() const {
    const std::lock_guard lock(mutex_);
    return refused_;
  }

  bool Admits(Endpoint endpoint) override {
    if (endpoint.address.IsLoopback()) return true;
    const std::lock_guard lock(mutex_);
    refused_.push_back(endpoint);
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Endpoint> refused_;
  Replaceable<NetworkGate>::Scope in_force_{*this};
};

// Knows only the hosts that it is told of. The machine's one address is 127.0.0.1.
class FakeResolver final : public Resolver {
 public:
  // Holds over what was added earlier.
  void Add(std::string name, Ipv4Address address) {
    const std::lock_guard lock(mutex_);
    hosts_.insert(hosts_.begin(), {std::move(name), address});
  }
  void SetLocalAddresses(std::vector<Ipv4Address> addresses) {
    const std::lock_guard lock(mutex_);
    local_addresses_ = std::move(addresses);
  }
  // While stalled, NameOf() does not return.
  void Stall(bool stalled) {
    const std::lock_guard lock(mutex_);
    stalled_ = stalled;
    changed_.notify_all();
  }
  // The look-ups begun so far, in either direction.
  int questions() const {
    const std::lock_guard lock(mutex_);
    return questions_;
  }

  std::optional<Ipv4Address> AddressOf(const std::string& host_name) override {
    const std::lock_guard lock(mutex_);
    ++questions_;
    const auto host = std::ranges::find(hosts_, host_name, &Host::name);
    return host != hosts_.end() ? std::optional(host->address) : std::nullopt;
  }
  std::optional<std::string> NameOf(Ipv4Address address) override {
    std::unique_lock lock(mutex_);
    ++questions_;
    changed_.wait(lock, [this] { return !stalled_; });
    const auto host = std::ranges::find(hosts_, address, &Host::address);
    return host != hosts_.end() ? std::optional(host->name) : std::nullopt;
  }
  std::vector<Ipv4Address> LocalAddresses() override {
    const std::lock_guard lock(mutex_);
    return local_addresses_;
  }

 private:
  struct Host {
    std::string name;
    Ipv4Address address;
  };

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Host> hosts_;
  std::vector<Ipv4Address> local_addresses_{kLocalHost};
  bool stalled_ = false;
  int questions_ = 0;
  Replaceable<Resolver>::Scope in_force_{*this};
};

// Hides this process's named objects from all others, and theirs from it.
class PrivateObjectNames final : public ObjectNamespace {
 public:
  std::string Qualify(std::string_view name) override {
    return "velmora-test-" + std::to_string(CurrentProcessNumber()) + '-' + std::string(name);
  }

 private:
  Replaceable<ObjectNamespace>::Scope in_force_{*this};
};

}  // namespace velmora
