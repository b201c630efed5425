#include "client/parameters/client_parameters.h"

#include <algorithm>

#include "client/client_core.h"
#include "foundation/text.h"
#include "foundation/time_zone.h"

namespace velmora {
namespace {

// Hosts compare it to recognise the library.
constexpr uintptr_t kSignature = 779779;

// The server's clock is this many minutes behind UTC.
constexpr uint32_t kServerZoneOffset = 300;

constexpr int16_t kLastSnapshotField = 163;

// The ids for which GetParam says "supported", by 1. Some of them have no command.
bool IsAdvertised(int id) {
  constexpr std::array<int, 7> kSingleIds = {
      5, kParamLookUpSymbol, 13, 15, 27, kParamIntradayAccess, kParamSnapshotStreaming};
  return (id >= kParamQuerySymbolId && id <= kParamAddServer) || std::ranges::count(kSingleIds, id) > 0;
}

uintptr_t AddressOf(const void* data) { return reinterpret_cast<uintptr_t>(data); }

void CheckField(FieldCheckBlock& block) {
  block.answered = 1;
  block.valid = block.field >= 0 && block.field <= kLastSnapshotField;
}

void SendMaskedText(const MaskedTextBlock& block, Requests& requests) {
  if (const char* text = block.text) requests.SendMaskedText(block.subtype, text);
}

}  // namespace

uintptr_t ClientParameters::GetParam(int id) {
  switch (id) {
    case kParamIntradayLinger:
      return client_.options().intraday_linger.Get();
    case kParamTracesLinger:
      return client_.options().traces_linger.Get();
    case kParamTopListSize:
      return client_.requests().top_list_size();
    case kParamServiceLevel:
      return client_.permissions().Level(Permissions::kServiceLevelSlot);
    case kParamForgetCredentials:
      return kSignature;
    case kParamExtraService:
      return client_.permissions().Level(Permissions::kAddOnSlot) != 0;
    case kParamLogonText:
      return AddressOf(logon_text_.Publish(client_.logon_reply().text));
    case kParamPriceConversion:
      return client_.options().price_conversion;
    case kParamReplayMode:
      return client_.servers().replay_mode();
    case kParamHashedPassword:
    case kParamHashedPasswordAlias:
      return AddressOf(GetUserPswd(true));
    case kParamWipeDataFolder:
      return client_.options().wipe_data_folder;
    case kParamPermissionWords:
      return AddressOf(client_.permissions().host_copy());
    case kParamLogonVersion:
      return client_.logon_version();
    case kParamTimeZone:
      return static_cast<uintptr_t>(static_cast<int32_t>(static_cast<uint32_t>(TimeZoneMinutes()) - kServerZoneOffset));
    case kParamTickPeriod:
      return client_.tick_period();
    case kParamFileStatusTable:
      return AddressOf(client_.ref_files().GetStatusTable());
    case kParamApplicationBlock:
      return AddressOf(application_block_.data());
    case kParamAccountNumber:
      return client_.logon_reply().account_number;
    default:
      return IsAdvertised(id);
  }
}

void ClientParameters::SetParam(int id, uintptr_t value) {
  ChangeSetting(id, static_cast<uint32_t>(value));
  RunCommand(id, value);
  if (value != 0) ServeBlock(id, reinterpret_cast<void*>(value));
}

void ClientParameters::ChangeSetting(int id, uint32_t value) {
  const bool on = value != 0;
  switch (id) {
    case kParamIntradayLinger:
      return client_.options().intraday_linger.Set(value);
    case kParamTracesLinger:
      return client_.options().traces_linger.Set(value);
    case kParamTopListSize:
      return client_.requests().SetTopListSize(static_cast<uint8_t>(value));
    case kParamPriceConversion:
      return SetPriceConversion(value);
    case kParamReplayMode:
      return client_.servers().SetReplayMode(value);
    case kParamNoForcedLogoffBoxes:
      return client_.notifier().SuppressForcedLogoffBoxes(on);
    case kParamWipeDataFolder:
      return client_.options().wipe_data_folder.store(on);
    case kParamTimeZone:
      return SetTimeZoneMinutes(static_cast<int32_t>(value + kServerZoneOffset));
    case kParamTickPeriod:
      return client_.SetTickPeriod(value);
    case kParamReadyOnNextEcho:
      return client_.message_router().SetReadyOnNextEcho(on);
    case kParamSnapshotThrottle:
      return client_.options().snapshot_throttle.store(on);
    case kParamIntradayAccess:
      return client_.permissions().SetIntradayAllowed(on);
    case kParamSnapshotStreaming:
      return client_.permissions().SetSnapshotStreaming(on);
  }
}

void ClientParameters::RunCommand(int id, uintptr_t value) {
  switch (id) {
    case kParamForgetCredentials:
      return client_.servers().StopStoringCredentials();
    case kParamFileTable:
      return client_.ref_files().SetFileTable(reinterpret_cast<FileTable*>(value));
    case kParamForceLogoff:
      client_.ForceLogoff();
      return client_.RouterConnection::Disconnect();
    case kParamSymbolAnswerWindow:
      client_.notifier().SetSymbolAnswerWindow(value ? reinterpret_cast<const WindowObject*>(value)->window : nullptr);
      return client_.symbols().SetWaitForReplies(false);
    case kParamResetCounters:
      client_.message_router().counters().Reset();
      return client_.ResetCounters();
    case kParamDropReleased:
      return client_.DropReleasedFromNowOn();
    case kParamHoldDispatch:
      return value ? client_.connection_lock().lock() : client_.connection_lock().unlock();
  }
}

void ClientParameters::ServeBlock(int id, void* block) {
  switch (id) {
    case kParamSendMaskedText:
      return SendMaskedText(*static_cast<const MaskedTextBlock*>(block), client_.requests());
    case kParamLookUpSymbol:
      return client_.async_lookups().LookUp(*static_cast<SymbolLookupBlock*>(block));
    case kParamPreferredServer:
      return client_.servers().SetPreferredServer(static_cast<const char*>(block));
    case kParamCheckField:
      return CheckField(*static_cast<FieldCheckBlock*>(block));
    case kParamQuerySymbolId:
      return LookupSymbolId(*static_cast<SymbolIdBlock*>(block));
    case kParamServerCandidates:
      return server_commands_.ListCandidates(*static_cast<ServerCandidatesBlock*>(block));
    case kParamSwitchServer:
    case kParamSwitchServerIfGiven:
      return server_commands_.SwitchServer(*static_cast<const ServerAddressBlock*>(block));
    case kParamMessageCounters:
      return client_.message_router().counters().Show(*static_cast<MessageCountersBlock*>(block));
    case kParamDescribeServers:
      return server_commands_.DescribeServers(*static_cast<ServerDescriptionsBlock*>(block));
    case kParamHostName:
      return server_commands_.FindHostName(*static_cast<HostNameBlock*>(block));
    case kParamFreeServerDescriptions:
      return server_commands_.FreeDescriptions(*static_cast<ServerDescriptionsBlock*>(block));
    case kParamAddServer:
      return server_commands_.AddServer(*static_cast<AddServerBlock*>(block));
    case kParamMapCompositeSymbol:
      return client_.composites().MapCompositeSymbol(*static_cast<MapSymbol_FindTagOrChain*>(block));
  }
}

void ClientParameters::SetPriceConversion(uint32_t choice) {
  ClientOptions& options = client_.options();
  if (choice == kPriceConversionOn) options.price_conversion = 1;
  if (choice == kPriceConversionOff) options.price_conversion = 0;
  if (choice == kPriceConversionAsConfigured) options.price_conversion = options.configured_price_conversion;
}

void ClientParameters::LookupSymbolId(SymbolIdBlock& block) {
  if (block.mark != SymbolIdBlock::kMark) return;
  block.found = 0;
  block.server_id = UINT32_MAX;
  const uint32_t index = client_.symbols().ResolveSymbol(TextOrEmpty(block.symbol)).index;
  if (index == 0) return;
  block.server_id = client_.symbols().GetServerId(index);
  block.found = 1;
}

const char* ClientParameters::GetServerName() { return server_name_.Publish(client_.server_name()); }

const char* ClientParameters::GetUserNameA() { return user_.Publish(client_.credentials().user); }

const char* ClientParameters::GetUserPswd(bool hashed) {
  const Credentials credentials = client_.credentials();
  return hashed ? hashed_password_.Publish(credentials.hashed_password) : password_.Publish(credentials.password);
}

}  // namespace velmora
