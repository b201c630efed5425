#pragma once

#include <cstdint>
#include <stop_token>

namespace velmora {

// One thread of a host that never settles: it creates, scrolls, reads and deletes sets of every kind, whose sinks read
// them too, until it is told to stop. It deletes all that it owns, and returns how many it has opened.
uint32_t RunRestlessHost(std::stop_token stop, uint32_t seed);

}  // namespace velmora
