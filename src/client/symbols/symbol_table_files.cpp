// The symbol table's files. Their formats are in docs/files.md.

#include <tuple>

#include "client/data_folder.h"
#include "client/symbols/symbol_table.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "platform/file.h"

namespace velmora {
namespace {

// Exists only between a complete save and the next load.
constexpr std::string_view kMarker = "Yomark.ok";
// Only ever removed here, never written.
constexpr std::string_view kObsoleteMarker = "Yomark.inf";

bool SaveU16Texts(const std::string& path, const EVector<EString>& texts) {
  ByteWriter out;
  for (const EString& text : texts) out.CountedText16(text);
  return out.ok() && WriteWholeFile(path, out.bytes());
}

// Of a file that ends inside an entry, the entries before it are kept.
bool LoadU16Texts(const std::string& path, EVector<EString>& texts) {
  texts.clear();
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return false;
  for (ByteReader in(*bytes); !in.AtEnd();) texts.emplace_back(in.CountedText16());
  return true;
}

bool LoadBytes(const std::string& path, EVector<uint8_t>& values) {
  const auto bytes = ReadFileBytes(path);
  // A file that cannot be read leaves the values as they were; ReadSymbolFiles then fails and its
  // caller clears everything.
  if (bytes) values.assign(bytes->begin(), bytes->end());
  return bytes.has_value();
}

// The account number is the file name, so each account keeps its own set of ids.
std::string AccountBasePath(const DataFolder& folder, uint32_t account) {
  return folder.PathOf(std::to_string(account));
}

}  // namespace

void SymbolTable::SaveLocalDataFiles(const DataFolder& folder) {
  const std::lock_guard lock(mutex_);
  Files().Remove(folder.PathOf(kObsoleteMarker));
  // The marker goes before the first file is touched and comes back only after all are written. A
  // save that breaks off midway therefore leaves none, and the next load discards the mixed set.
  Files().Remove(folder.PathOf(kMarker));
  if (WriteSymbolFiles(folder)) folder.Stored(WriteWholeFile(folder.PathOf(kMarker), ""));
}

void SymbolTable::LoadLocalDataFiles(const DataFolder& folder) {
  const std::lock_guard lock(mutex_);
  const bool complete = Files().Exists(folder.PathOf(kMarker));
  // Removed as soon as it has been seen: if the program ends without another complete save, the
  // next start begins with an empty table.
  Files().Remove(folder.PathOf(kMarker));
  if (!complete || !ReadSymbolFiles(folder)) DiscardSymbolFiles(folder);
}

void SymbolTable::LoadServerIds(const DataFolder& folder, uint32_t account) {
  // A failed load is not reported.
  std::ignore = server_ids_.Load(AccountBasePath(folder, account));
}

void SymbolTable::SaveServerIds(const DataFolder& folder, uint32_t account) {
  folder.Stored(server_ids_.Save(AccountBasePath(folder, account)));
}

bool SymbolTable::WriteSymbolFiles(const DataFolder& folder) {
  bool complete = folder.Stored(aliases_.Save(folder.PathOf(DataFolder::kAliasTable)));
  // Uses &= and not &&, so one failure does not keep the remaining files from being written, and
  // each result reaches Stored.
  complete &= folder.Stored(WriteWholeFile(folder.PathOf(DataFolder::kDelays), delays_));
  complete &= folder.Stored(WriteWholeFile(folder.PathOf(DataFolder::kPermissionSlots), permission_slots_));
  complete &= folder.Stored(SaveU16Texts(folder.PathOf(DataFolder::kNames), names_));
  complete &= folder.Stored(SaveU16Texts(folder.PathOf(DataFolder::kAlternatives), alternatives_));
  return complete;
}

bool SymbolTable::ReadSymbolFiles(const DataFolder& folder) {
  // The result is ignored: without the file names_ is empty, and GetSymbolName falls back to the
  // formatted symbol.
  LoadU16Texts(folder.PathOf(DataFolder::kNames), names_);  // The one file that may be missing.
  // Stops at the first failure, possibly with some tables already filled; LoadLocalDataFiles then
  // discards them all.
  return aliases_.Load(folder.PathOf(DataFolder::kAliasTable)) &&
         LoadBytes(folder.PathOf(DataFolder::kDelays), delays_) &&
         LoadBytes(folder.PathOf(DataFolder::kPermissionSlots), permission_slots_) &&
         LoadU16Texts(folder.PathOf(DataFolder::kAlternatives), alternatives_);
}

void SymbolTable::DiscardSymbolFiles(const DataFolder& folder) {
  // The arrays are cleared together with the key table because they are indexed by its ids; old
  // entries would otherwise attach to new symbols. Server ids stay, being keyed by text.
  aliases_.ClearTexts();
  delays_.clear();
  permission_slots_.clear();
  names_.clear();
  alternatives_.clear();
  for (const std::string_view name : DataFolder::kSymbolFiles) Files().Remove(folder.PathOf(name));
}

}  // namespace velmora
