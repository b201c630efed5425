#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/parameters/host_text.h"
#include "client/parameters/server_commands.h"
#include "velmora/parameters.h"

namespace velmora {

class ClientCore;

// The host's numbered view of a client: every ParamId but the interface table, which is the front class's own. It also
// keeps the memory whose addresses the host is given. Any thread may call.
class ClientParameters {
 public:
  explicit ClientParameters(ClientCore& client) : client_(client), server_commands_(client) {}

  uintptr_t GetParam(int id);
  void SetParam(int id, uintptr_t value);

  const char* GetServerName();
  const char* GetUserNameA();
  const char* GetUserPswd(bool hashed);

 private:
  // Each of the three serves its own kind of id and ignores the others.
  void ChangeSetting(int id, uint32_t value);
  void RunCommand(int id, uintptr_t value);
  void ServeBlock(int id, void* block);

  void SetPriceConversion(uint32_t choice);
  void LookupSymbolId(SymbolIdBlock& block);

  ClientCore& client_;
  ServerCommands server_commands_;
  HostText server_name_;
  HostText user_;
  HostText password_;
  HostText hashed_password_;
  HostText logon_text_;
  alignas(std::max_align_t) std::array<uint8_t, kApplicationBlockSize> application_block_{};
};

}  // namespace velmora
