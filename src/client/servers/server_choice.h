// Which servers are tried in which order, and which are remembered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/server_entry.h"

namespace velmora {

// The data server and the router of this machine, if they are running.
ServerList LocalServices();

// The servers of all three lists, best first. Of several with one address and port, the earliest list's counts.
ServerList RankCandidates(const ServerList& known, const ServerList& local, const ServerList& configured);

// The candidates that the next run should know of.
ServerList WorthRemembering(const ServerList& candidates);

// The names of a blank-separated list, and the preferred one if there is one, in an order that differs from run to run
// so that clients spread over the routers.
std::vector<std::string> ShuffledRouterNames(std::string_view preferred, std::string_view built_in);

// The routers of a server-list message, from behind its first two bytes. None when it is malformed.
ServerList ParseServerListMessage(std::span<const uint8_t> payload);

}  // namespace velmora
