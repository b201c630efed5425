#pragma once

#include "client/reference/composite_symbols.h"
#include "client/reference/corp_acts.h"
#include "client/reference/industry_codes.h"
#include "client/reference/mkt_hours_table.h"

namespace velmora {

// The tables that the server's reference files fill. Each has its own lock.
struct ReferenceTables {
  IndustryCodes industries;
  MktHoursTable market_hours;
  CorpActs corporate_actions;
  CompositeSymbols composites;
};

}  // namespace velmora
