#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/key_table.h"
#include "foundation/memory.h"

namespace velmora {

class DataFolder;
class Permissions;
struct SymbolReply;

struct ResolvedSymbol {
  uint32_t index = 0;    // 0 when the symbol is not known, or not yet.
  bool delayed = false;  // The account gets its data delayed.
  bool pending = false;  // A look-up is on its way, and the waiter will hear the answer.
};

// Where a symbol is listed, for the host: "NYSE:ABC" or, with alternatives, "NYSE:ABC,TSE:ABC,".
struct LookupAnswer {
  std::string text;
  uint32_t count = 0;
};

// What is known of each symbol. A symbol has one canonical key, "=" and its stored text, and any number of aliases:
// the texts by which it was asked for. Its index is the id of its canonical key; 0 is no symbol.
//
// Any thread. The table's lock is taken before those of its two key tables and of the permissions.
class SymbolTable {
 public:
  explicit SymbolTable(const Permissions& permissions) : permissions_(permissions) {}

  // The stored text; empty for an index that names no symbol.
  std::string GetSymbolText(uint32_t index) const;
  // The canonical key that an alias id maps to, or empty.
  std::string GetAliasText(uint32_t id) const;
  // The server's id of the symbol for the account logged on; 0 when the server has not told it.
  uint32_t GetServerId(uint32_t index) const;

  uint16_t GetExchangeCode(uint32_t index) const;
  uint16_t GetSymbolKind(uint32_t index) const;
  // In minutes.
  uint8_t GetSymbolDelay(uint32_t index) const;
  // The account's level for the symbol, 0 to 3.
  uint8_t GetSymbolPermission(uint32_t index) const;
  bool IsSymbolDelayed(uint32_t index) const;

  // "NYSE:ABC", with a leading "=" on request. "{D}" follows when the sixteen `permission_words` are given and make
  // the symbol a delayed one.
  std::optional<std::string> FormatSymbol(uint32_t index, bool with_equals = false,
                                          const uint32_t* permission_words = nullptr) const;
  // The name that the server gave, else the formatted symbol.
  std::optional<std::string> GetSymbolName(uint32_t index) const;
  // The market centre behind a participant letter, such as "nyse"; the letter itself when it names none.
  std::string GetMarketCenterName(uint32_t index, char letter) const;

  // The exchange codes of a symbol that has several listings, as in "1,17,"; empty for any other.
  std::string GetAmbSymText(uint32_t index) const;
  std::vector<uint16_t> GetAlternativeExchanges(uint32_t index) const;
  // At most 511 characters.
  LookupAnswer FormatLookupAnswer(uint32_t index) const;

  // File errors are silent. A load that finds no complete set leaves the table empty and deletes the symbol files.
  void SaveLocalDataFiles(const DataFolder& folder);
  void LoadLocalDataFiles(const DataFolder& folder);

  // Server ids belong to an account: loaded, in place of those held, at each logon and saved at each disconnect.
  void LoadServerIds(const DataFolder& folder, uint32_t account);
  void SaveServerIds(const DataFolder& folder, uint32_t account);

 protected:
  // The index of the symbol that an alias or a canonical key stands for.
  uint32_t FindSymbol(std::string_view key) const;
  // Makes a symbol known under its canonical key, and under `alias` unless that is empty or taken.
  uint32_t DefineSymbol(std::string_view canonical_key, std::string_view alias = {});
  // Takes in a reply that is no refusal.
  ResolvedSymbol Learn(const SymbolReply& reply, std::string_view alias);

 private:
  std::optional<uint8_t> GetPermissionSlot(uint32_t index) const;
  bool WriteSymbolFiles(const DataFolder& folder);
  bool ReadSymbolFiles(const DataFolder& folder);
  void DiscardSymbolFiles(const DataFolder& folder);

  const Permissions& permissions_;
  mutable std::recursive_mutex mutex_;
  StringKeyTable aliases_;  // Alias or canonical key -> canonical key.
  IdKeyTable server_ids_;   // Stored text -> server id.

  // By symbol index; each is only as long as it has had to be.
  EVector<uint8_t> delays_;
  EVector<uint8_t> permission_slots_;
  EVector<EString> names_;
  EVector<EString> alternatives_;
};

}  // namespace velmora
