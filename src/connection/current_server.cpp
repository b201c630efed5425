#include "connection/current_server.h"

#include <utility>

namespace velmora {
namespace {

constexpr size_t kLongestServerName = 127;

}  // namespace

Endpoint CurrentServer::endpoint() const {
  const std::lock_guard lock(mutex_);
  return endpoint_;
}

std::string CurrentServer::name() const {
  const std::lock_guard lock(mutex_);
  return name_;
}

void CurrentServer::SetByName(std::string_view name, uint16_t port) {
  const std::lock_guard lock(mutex_);
  name_ = name.substr(0, kLongestServerName);
  endpoint_.port = port;
}

void CurrentServer::RefreshName() {
  const Ipv4Address address = endpoint().address;
  const std::string dotted = address.ToString();
  if (name() != dotted) return;
  std::string host_name = host_names_.LookupByAddress(address);
  const std::lock_guard lock(mutex_);
  if (name_ == dotted) name_ = std::move(host_name);
}

void CurrentServer::RequestSwitch(std::optional<Endpoint> server) {
  const std::lock_guard lock(mutex_);
  if (server) wish_ = server;
  switch_requested_ = true;
}

std::optional<Endpoint> CurrentServer::TakeWish() {
  const std::lock_guard lock(mutex_);
  switch_requested_ = false;
  return std::exchange(wish_, std::nullopt);
}

Endpoint CurrentServer::Choose(std::optional<Endpoint> candidate) {
  if (const auto wish = TakeWish()) candidate = wish;
  std::string chosen_name = candidate ? host_names_.LookupByAddress(candidate->address) : name();
  const Endpoint chosen = candidate ? *candidate : Endpoint{host_names_.LookupByName(chosen_name), endpoint().port};
  const std::lock_guard lock(mutex_);
  if (candidate) name_ = std::move(chosen_name);
  endpoint_ = chosen;
  return chosen;
}

}  // namespace velmora
