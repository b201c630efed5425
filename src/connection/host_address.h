#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/named_objects.h"
#include "platform/network.h"

namespace velmora {

// The address that a logon reports. All processes of a machine report the one that the first of them found, so that
// the server does not take them for one account on several machines. Any thread may call; finding the machine's own
// address may block.
class HostAddress {
 public:
  explicit HostAddress(std::string log_path) : log_path_(std::move(log_path)) {}

  // False when it is held already, or cannot be had.
  bool CreateHostAddressMapping();
  void ReleaseHostAddressMapping();

  // Counts a logon, logs it and returns the address to report.
  Ipv4Address LogonLogAndHostIP();

 private:
  std::optional<Ipv4Address> SharedAddress() const;

  const std::string log_path_;

  std::mutex mutex_;
  std::unique_ptr<NamedMemory> mapping_;
  uint32_t logon_count_ = 0;
};

// Appends to the log, but only when the file exists: creating it is how a user switches the log on.
void AppendLogonLog(const std::string& path, std::string_view line);

}  // namespace velmora
