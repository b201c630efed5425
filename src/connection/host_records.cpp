#include "connection/host_records.h"

#include <memory>
#include <utility>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr uint32_t kFileVersion = 1;
constexpr size_t kNameFieldSize = HostRecords::kLongestName + 1;

template <typename Order, typename Key, typename Record>
bool InsertIfNew(Order& order, const Key& key, Record* record) {
  size_t index = 0;
  return !order.Find(key, &index) && order.InsertAt(index, record);
}

}  // namespace

int HostRecords::AddressOrder::operator()(Ipv4Address key, const Record* record) const {
  return CompareU32()(key.value(), record->address.value());
}

int HostRecords::NameOrder::operator()(std::string_view key, const Record* record) const {
  return CompareIgnoreCase(key, record->name.view());
}

std::optional<std::string> HostRecords::NameOf(Ipv4Address address) const {
  const Record* const* const found = by_address_.Find(address);
  if (!found) return std::nullopt;
  return (*found)->name ? std::string((*found)->short_name()) : address.ToString();
}

std::optional<Ipv4Address> HostRecords::AddressOf(std::string_view name) const {
  const Record* const* const found = by_name_.Find(name);
  if (!found) return std::nullopt;
  return (*found)->address;
}

std::vector<Ipv4Address> HostRecords::AddressesDue(Millis age) const {
  std::vector<Ipv4Address> due;
  for (const Record* record : by_address_) {
    if (record->resolved_at == 0 || Clock::Since(record->resolved_at) > age) due.push_back(record->address);
  }
  return due;
}

void HostRecords::AddUnresolved(Ipv4Address address) {
  if (by_address_.Find(address)) return;
  if (Record* const record = NewRecord(address)) ListByAddress(*record);
}

void HostRecords::Add(Ipv4Address address, std::string_view name, Millis resolved_at) {
  if (by_address_.Find(address) && by_name_.Find(name)) return;
  Record* const record = NewRecord(address);
  if (!record) return;
  record->name = OwnedText::Copy(name);
  if (record->name) record->resolved_at = resolved_at;
  ListByAddress(*record);
  ListByName(*record);
}

void HostRecords::Rename(Ipv4Address address, std::string_view name, Millis resolved_at) {
  Record* const* const found = by_address_.Find(address);
  OwnedText new_name = OwnedText::Copy(name);
  if (!found || !new_name) return;
  Record& record = **found;

  // The old name may be listed for another address.
  size_t index = 0;
  const Record* const* const listed = by_name_.Find(record.name.view(), &index);
  if (listed && *listed == &record) by_name_.RemoveAt(index);

  record.name = std::move(new_name);
  record.resolved_at = resolved_at;
  ListByName(record);
}

std::vector<uint8_t> HostRecords::Encode() const {
  ByteWriter out;
  out.U32(kFileVersion).U32(static_cast<uint32_t>(by_name_.size()));
  for (const Record* record : by_name_) {
    out.U32(record->address.value()).U32(record->resolved_at).FixedText(record->short_name(), kNameFieldSize);
  }
  return out.Take();
}

bool HostRecords::Decode(std::span<const uint8_t> file) {
  ByteReader in(file);
  if (in.U32() != kFileVersion) return false;
  bool any = false;
  for (uint32_t left = in.U32(); left > 0; --left) {
    const auto address = Ipv4Address::FromValue(in.U32());
    const Millis resolved_at = in.U32();
    const std::string_view name = in.FixedText(kNameFieldSize).substr(0, kLongestName);
    if (!in.ok()) break;
    if (address.IsNone() || name.empty()) continue;
    Add(address, name, resolved_at);
    any = true;
  }
  return any;
}

HostRecords::Record* HostRecords::NewRecord(Ipv4Address address) {
  auto record = std::make_unique<Record>();
  if (!record || !records_.Add(std::move(record))) return nullptr;
  records_.back()->address = address;
  return records_.back().get();
}

void HostRecords::ListByAddress(Record& record) { InsertIfNew(by_address_, record.address, &record); }

void HostRecords::ListByName(Record& record) {
  if (record.name) InsertIfNew(by_name_, record.name.view(), &record);
}

}  // namespace velmora
