#pragma once

#include <cstddef>
#include <cstdint>

#include "velmora/window_messages.h"

namespace velmora {

class TopicQuerySet;

// The ids of VelmoraClient::GetParam and SetParam. "Get" and "Set" say which of the two an id serves; otherwise
// GetParam gives 0 and SetParam does nothing. A block is passed by its address and stays the host's; a null block is
// ignored. For the commands marked (*), GetParam gives 1 to say that the library knows them.
enum ParamId : int {
  kParamIntradayLinger = 0,        // Get, Set: ms for which unused intraday bars are kept (600000). 0 reads as 1.
  kParamTracesLinger = 1,          // Get, Set: ms for which unused time and sales are kept (60000). 0 reads as 1.
  kParamTopListSize = 2,           // Get, Set: the rows asked for in a top list, at most 255 (30).
  kParamServiceLevel = 3,          // Get: the account's service level, 0 to 3.
  kParamForgetCredentials = 4,     // Set: stop storing credentials in VelmoraClient.ini. Get: always 779779.
  kParamExtraService = 6,          // Get: 1 when the account has the extra service.
  kParamFileTable = 7,             // Set: the host's own files to fetch after each logon (velmora/file_table.h).
  kParamLogonText = 9,             // Get: the address of the text that came with the last logon reply.
  kParamForceLogoff = 10,          // Set: drop the connection and never log on again.
  kParamSendMaskedText = 11,       // Set: a MaskedTextBlock.
  kParamLookUpSymbol = 12,         // Set (*): a SymbolLookupBlock.
  kParamPriceConversion = 14,      // Set: a ConversionChoice. Get: 1 while four-digit prices are cut to two digits.
  kParamReplayMode = 16,           // Get, Set: not 0 connects to the replay servers. Set it before Connect.
  kParamPreferredServer = 17,      // Set: a host name to try along with the built-in ones. Set it before Connect.
  kParamHashedPassword = 19,       // Get: the address of the hashed password, which SendLogon accepts too.
  kParamSymbolAnswerWindow = 20,   // Set: a WindowObject, or null. Either way, look-ups then never wait for the server.
  kParamNoForcedLogoffBoxes = 21,  // Set: not 0 suppresses the message box of a forced log-off.
  kParamWipeDataFolder = 22,       // Get, Set: whether the first Connect empties the TEMP folder (1).
  kParamPermissionWords = 23,      // Get: the address of the account's sixteen 32-bit permission words.
  kParamCheckField = 24,           // Set: a FieldCheckBlock.
  kParamLogonVersion = 25,         // Get: the protocol version sent with a logon.
  kParamTimeZone = 28,             // Get, Set: the host's signed offset from UTC in minutes (-300, the server's own).
  kParamQuerySymbolId = 33,        // Set (*): a SymbolIdBlock.
  kParamServerCandidates = 34,     // Set (*): a ServerCandidatesBlock.
  kParamSwitchServer = 35,         // Set (*): a ServerAddressBlock; reconnects to that server now.
  kParamMessageCounters = 37,      // Set (*): a MessageCountersBlock.
  kParamResetCounters = 38,        // Set (*): zeroes the message counters and GetNBytesReceived.
  kParamDescribeServers = 39,      // Set (*): a ServerDescriptionsBlock.
  kParamSwitchServerIfGiven = 40,  // Set (*): the same as kParamSwitchServer.
  kParamHostName = 41,             // Set (*): a HostNameBlock.
  kParamFreeServerDescriptions = 42,  // Set (*): a ServerDescriptionsBlock that kParamDescribeServers has filled.
  kParamAddServer = 43,               // Set (*): an AddServerBlock. May come before Connect.
  kParamMapCompositeSymbol = 48,      // Set: a MapSymbol_FindTagOrChain, which does this by itself.
  kParamTickPeriod = 59,              // Get, Set: as SetTimer, but the running period is finished first.
  kParamDropReleased = 60,            // Set: from now on, free at once the memory of operators gone out of use.
  kParamFileStatusTable = 61,         // Get: the address of the file status rows, or 0 before the first logon.
  kParamReadyOnNextEcho = 62,         // Set: not 0 reports "ready" with the next echo, whatever files are missing.
  kParamSnapshotThrottle = 500,       // Set: not 0 makes CreateSnapshotSet pause for 50 ms.
  kParamInterfaceTable = 6969,        // Get: the address of the FrontInterfaceTable.
  kParamHoldDispatch = 7000,          // Set: not 0 stops all callbacks with data until the same thread passes 0. Nests.
  kParamApplicationBlock = 7002,      // Get: the address of kApplicationBlockSize bytes, at first zero, for the host.
  kParamAccountNumber = 7004,         // Get: the account number of the current logon.
  kParamHashedPasswordAlias = 7006,   // Get: the same as kParamHashedPassword.
  kParamIntradayAccess = 7008,        // Set (*): 0 restricts a full account to end-of-day data, not 0 lifts that.
  kParamSnapshotStreaming = 7009,     // Set (*): whether the snapshots of a full account are kept up to date.
};

inline constexpr size_t kApplicationBlockSize = 40;

// Values of kParamPriceConversion. Mind that 0 means on.
enum ConversionChoice : uint32_t {
  kPriceConversionOn = 0,
  kPriceConversionOff = 1,
  kPriceConversionAsConfigured = 2,  // As VelmoraClient2.ini or the registry says.
};

// For callers that reach the library without the exported class.
struct FrontInterfaceTable {
  uint32_t version;  // 20
  // Sends a command to the server. False when not logged on.
  bool (*SendCommandText)(const char* text);
  // Opens a topic query. Null on failure.
  TopicQuerySet* (*CreateTopicSet)(const char* query);
};

// Refers to a window. The handle is read during the call that passes the object.
struct WindowObject {
  WindowHandle window;
};

#pragma pack(push, 1)
// Sends a command to the server in masked form.
struct MaskedTextBlock {
  uint8_t subtype;
  const char* text;
};
#pragma pack(pop)

#pragma pack(push, 4)
// Looks a symbol up without waiting. The block must stay alive, and untouched, until `message` is posted to `window`
// with lParam the block's address and wParam 1 (found) or 0 (not found). That may happen before SetParam returns. A
// look-up made while logged off is answered after the next logon.
struct SymbolLookupBlock {
  enum State : uint32_t { kAnswered = 1, kNotFound = 2 };

  uint32_t size;     // In: sizeof(SymbolLookupBlock).
  uint32_t state;    // Out: a State.
  char symbol[36];   // In.
  char answer[512];  // Out: "EXCHANGE:SYMBOL"; for a symbol with several listings, each of them followed by a comma.
  uint32_t count;    // Out: the number of listings.
  union {
    WindowHandle window;   // In.
    uint32_t reserved[2];  // Keeps the layout the same whatever the size of a handle.
  };
  uint32_t message;  // In.
};
#pragma pack(pop)

// Asks whether a snapshot field number exists.
struct FieldCheckBlock {
  uint8_t answered;  // Out: 1.
  uint8_t valid;     // Out: 1 or 0.
  int16_t field;     // In.
};

// Asks for the server's id of a symbol. Waits for the server when the symbol is new.
struct SymbolIdBlock {
  static constexpr uint32_t kMark = 0x50505;

  uint32_t mark;       // In: kMark.
  uint32_t found;      // Out: 1 or 0.
  uint32_t server_id;  // Out: all bits set when not found.
  const char* symbol;  // In.
};

// Addresses in the blocks below are IPv4 addresses in network byte order. A kind is 1 for a local data server and 2 for
// a router.
struct ServerCandidate {
  uint32_t address;
  uint32_t updated;  // When it was last heard of, as a time of VelmoraClient::MakeTime, or 0.
  uint16_t port;
  uint16_t kind;
  uint16_t round_trip;  // In ms; 65535 when not measured.
};

// Asks for the servers in the order in which the library would try them.
struct ServerCandidatesBlock {
  uint32_t result;  // Out: 1 when there is any.
  uint32_t reserved;
  const ServerCandidate* servers;  // Out: the library's own, valid until the next such call.
  int32_t count;                   // Out.
  int32_t capacity;                // Out: the same as `count`.
};

struct ServerAddressBlock {
  uint32_t address;
  uint16_t port;
};

// Asks for two tables of 256 live counters, indexed by message type. They belong to the library.
struct MessageCountersBlock {
  const uint32_t* messages;  // Out.
  const uint32_t* bytes;     // Out.
};

struct ServerDescription {
  uint32_t reserved;
  char host_name[128];
  uint32_t address;
  uint16_t port;
  uint16_t kind;
};

// Asks for the servers of ServerCandidatesBlock with their names.
struct ServerDescriptionsBlock {
  uint32_t reserved;
  uint32_t result;             // Out: 1 when there is any.
  uint32_t count;              // Out.
  ServerDescription* servers;  // Out: free it with kParamFreeServerDescriptions.
};

// Asks for the name of an address. While the name is not known, the answer is the dotted address.
struct HostNameBlock {
  uint32_t reserved;
  uint32_t wait;        // In: not 0 waits for the name service.
  char host_name[128];  // Out.
  uint32_t address;     // In.
};

// Adds a router to the configured servers. Does nothing in replay mode or when the host does not resolve.
struct AddServerBlock {
  uint32_t switch_now;     // In: not 0 also reconnects to it.
  char host[128];          // In: "host" or "host:port"; the default port is 23100.
  uint32_t added;          // Out: 1 or 0.
  uint32_t already_known;  // Out: 1 or 0.
  uint32_t switched;       // Out: 1 or 0.
};

static_assert(sizeof(SymbolLookupBlock) == 572 && offsetof(SymbolLookupBlock, answer) == 44 &&
              offsetof(SymbolLookupBlock, window) == 560 && offsetof(SymbolLookupBlock, message) == 568);
static_assert(offsetof(MaskedTextBlock, text) == 1);
static_assert(sizeof(FieldCheckBlock) == 4);
static_assert(sizeof(ServerDescription) == 140 && offsetof(ServerDescription, address) == 132);
static_assert(offsetof(HostNameBlock, host_name) == 8 && offsetof(HostNameBlock, address) == 136);
static_assert(sizeof(AddServerBlock) == 144 && offsetof(AddServerBlock, added) == 132);
static_assert(offsetof(ServerCandidatesBlock, servers) == 8);
static_assert(sizeof(void*) != 4 || (sizeof(FrontInterfaceTable) == 12 && sizeof(SymbolIdBlock) == 16 &&
                                     offsetof(ServerDescriptionsBlock, servers) == 12));

}  // namespace velmora
