#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "soak/followed_sets.h"
#include "support/recording_host.h"

namespace velmora {

// Logs this process's client on to the router at `address`, as user alice.
bool LogOn(std::string_view address, RecordedStatus& status);

// What `soak --fresh ADDRESS` does in a process of its own: logs on, opens the followed sets, and once they have
// settled writes their drawings to standard output. Returns the exit code.
int RunFreshHost(std::string_view address);

// Runs a fresh host against the router at `address`, from a folder of its own so that it finds none of the files that
// this client keeps, and returns its drawings; none when it failed.
std::optional<Drawings> AskFreshHost(const std::string& address);

}  // namespace velmora
