#pragma once

#include "client/permissions.h"
#include "client/realtime/realtime_feed.h"
#include "client/realtime/subscriptions.h"
#include "client/reference/mkt_hours_table.h"
#include "client/requests/requests.h"
#include "client/symbols/symbol_registry.h"
#include "support/fake_server_link.h"

namespace velmora {

// The client's tables, wired as in the client, on a fake connection.
struct SessionTables {
  FakeServerLink link;
  Permissions permissions;
  MktHoursTable market_hours;
  SymbolRegistry symbols{link, permissions, market_hours};
  Requests requests{link, symbols};
  Subscriptions subscriptions{symbols, requests};
  RealtimeFeed feed{subscriptions};
};

}  // namespace velmora
