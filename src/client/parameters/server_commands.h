#pragma once

#include <mutex>
#include <vector>

#include "velmora/parameters.h"

namespace velmora {

class ClientCore;

// The parameters through which the host sees and chooses servers. Any thread may call; a call may block on the name
// service.
class ServerCommands {
 public:
  explicit ServerCommands(ClientCore& client) : client_(client) {}

  void ListCandidates(ServerCandidatesBlock& block);
  void DescribeServers(ServerDescriptionsBlock& block);
  void FreeDescriptions(ServerDescriptionsBlock& block);
  void FindHostName(HostNameBlock& block);
  void AddServer(AddServerBlock& block);
  void SwitchServer(const ServerAddressBlock& block);

 private:
  ClientCore& client_;
  std::mutex mutex_;
  std::vector<ServerCandidate> candidates_;  // What the host was last shown.
};

}  // namespace velmora
