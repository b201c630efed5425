#include "client/servers/server_choice.h"

#include <algorithm>
#include <utility>

#include "foundation/byte_reader.h"
#include "foundation/etime.h"
#include "platform/clock.h"
#include "platform/named_objects.h"

namespace velmora {
namespace {

struct LocalService {
  std::string_view semaphore;
  uint16_t port;
  ServerKind kind;
};

constexpr LocalService kLocalServices[] = {
    {"YomarkServer", 37773, ServerKind::kLocalDataServer},
    {"CRouter", kDefaultRouterPort, ServerKind::kRouter},
};

constexpr size_t kAlwaysRemembered = 5;
constexpr uint32_t kStaleAfter = 2 * ETime::kDay;

constexpr size_t kSmallestListEntry = 10;

}  // namespace

ServerList LocalServices() {
  ServerList running;
  for (const LocalService& service : kLocalServices) {
    if (!NamedSemaphore::Exists(service.semaphore)) continue;
    running.push_back({kLocalHost, ETime::Now().value(), service.port, service.kind, /*round_trip=*/0});
  }
  return running;
}

ServerList RankCandidates(const ServerList& known, const ServerList& local, const ServerList& configured) {
  ServersByAddress distinct;
  for (const ServerList* list : {&known, &local, &configured}) {
    for (const ServerEntry& server : *list) distinct.AddIfNew(server);
  }
  ServersByRank ranked;
  for (const ServerEntry& server : distinct) ranked.AddIfNew(server);
  return {ranked.begin(), ranked.end()};
}

ServerList WorthRemembering(const ServerList& candidates) {
  uint32_t newest = 0;
  for (const ServerEntry& server : candidates) newest = std::max(newest, server.time);
  ServerList remembered;
  for (const ServerEntry& server : candidates) {
    if (server.address == kLocalHost) continue;
    if (remembered.size() < kAlwaysRemembered || newest - server.time < kStaleAfter) remembered.push_back(server);
  }
  return remembered;
}

std::vector<std::string> ShuffledRouterNames(std::string_view preferred, std::string_view built_in) {
  std::vector<std::string> left;
  if (!preferred.empty()) left.emplace_back(preferred);
  while (!built_in.empty()) {
    const std::string_view name = built_in.substr(0, built_in.find(' '));
    if (!name.empty()) left.emplace_back(name);
    built_in.remove_prefix(std::min(name.size() + 1, built_in.size()));
  }
  std::vector<std::string> shuffled;
  while (!left.empty()) {
    const auto drawn = left.begin() + static_cast<ptrdiff_t>((Clock::Now() >> 6) % left.size());
    shuffled.push_back(std::move(*drawn));
    left.erase(drawn);
  }
  return shuffled;
}

ServerList ParseServerListMessage(std::span<const uint8_t> payload) {
  ByteReader in(payload);
  const size_t count = in.U16();
  const size_t entry_size = in.U16();
  if (entry_size < kSmallestListEntry || count > in.remaining() / entry_size) return {};
  ServerList routers;
  for (size_t i = 0; i < count; ++i) {
    ByteReader entry(in.Bytes(entry_size));
    entry.Skip(sizeof(uint32_t));
    ServerEntry router;
    router.address = Ipv4Address::FromValue(entry.U32());
    router.port = entry.U16();
    if (router.port != kReservedPort) routers.push_back(router);
  }
  return routers;
}

}  // namespace velmora
