#pragma once

#include <cstdint>
#include <string_view>

#include "operators/framework/request/op_request.h"
#include "records/trace_filter.h"

namespace velmora {

// The "&Filter..." keys of a request.
TraceFilter ParseFilters(std::string_view parameters);

// Which of a symbol's ticks a request is about.
struct TraceScope {
  TraceScope(const OpRequest& request, ETime server_time);

  bool filtered() const { return filter.IsActive(); }

  TraceFilter filter;
  // Whether it runs on into the present. Otherwise it is historic, and gets no real-time updates.
  bool live;
};

}  // namespace velmora
