#include "client/parameters/server_commands.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "client/client_core.h"
#include "foundation/memory.h"
#include "foundation/text.h"

namespace velmora {
namespace {

template <size_t kSize>
void CopyPadded(char (&field)[kSize], std::string_view text) {
  std::ranges::fill(field, '\0');
  CopyText(field, kSize, text);
}

ServerCandidate ToCandidate(const ServerEntry& server) {
  return {server.address.value(), server.time, server.port, static_cast<uint16_t>(server.kind), server.round_trip};
}

ServerDescription Describe(const ServerEntry& server, HostNameCache& host_names) {
  ServerDescription description{
      .address = server.address.value(), .port = server.port, .kind = static_cast<uint16_t>(server.kind)};
  CopyPadded(description.host_name, host_names.LookupByAddress(server.address));
  return description;
}

}  // namespace

void ServerCommands::ListCandidates(ServerCandidatesBlock& block) {
  const ServerList servers = client_.servers().GetServerList();
  const std::lock_guard lock(mutex_);
  candidates_.resize(servers.size());
  std::ranges::transform(servers, candidates_.begin(), ToCandidate);
  block.result = !servers.empty();
  block.servers = candidates_.data();
  block.count = block.capacity = static_cast<int32_t>(servers.size());
}

void ServerCommands::DescribeServers(ServerDescriptionsBlock& block) {
  block = {.reserved = block.reserved};
  std::vector<ServerDescription> descriptions;
  for (const ServerEntry& server : client_.servers().GetServerList()) {
    descriptions.push_back(Describe(server, client_.host_names()));
  }
  const auto count = static_cast<uint32_t>(descriptions.size());
  if (descriptions.empty()) descriptions.emplace_back();

  block.servers = static_cast<ServerDescription*>(AllocateBlock(descriptions.size() * sizeof(ServerDescription)));
  if (!block.servers) return;
  std::uninitialized_copy(descriptions.begin(), descriptions.end(), block.servers);
  block.result = count > 0;
  block.count = count;
}

void ServerCommands::FreeDescriptions(ServerDescriptionsBlock& block) {
  FreeBlock(std::exchange(block.servers, nullptr));
}

void ServerCommands::FindHostName(HostNameBlock& block) {
  const auto address = Ipv4Address::FromValue(block.address);
  CopyPadded(block.host_name, client_.host_names().LookupByAddress(address, block.wait != 0));
}

void ServerCommands::AddServer(AddServerBlock& block) {
  block.added = block.already_known = block.switched = 0;
  const auto server = client_.servers().AddServer(UpToTerminator({block.host, sizeof block.host}));
  if (!server) return;
  block.added = !server->already_configured;
  block.already_known = server->already_configured;
  if (block.switch_now) {
    client_.SwitchToServer(server->endpoint);
    block.switched = 1;
  }
}

void ServerCommands::SwitchServer(const ServerAddressBlock& block) {
  client_.SwitchToServer({Ipv4Address::FromValue(block.address), block.port});
}

}  // namespace velmora
