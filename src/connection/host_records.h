#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/memory.h"
#include "foundation/sorted_array.h"
#include "platform/clock.h"
#include "platform/network.h"

namespace velmora {

// What HostNameCache knows, in two orders, and the form of its file. Not synchronised. What cannot get its memory is
// simply not remembered.
class HostRecords {
 public:
  // Names are shown and stored cut to this length.
  static constexpr size_t kLongestName = 31;

  // The dotted form for an address that is known, but whose name is not.
  std::optional<std::string> NameOf(Ipv4Address address) const;
  std::optional<Ipv4Address> AddressOf(std::string_view name) const;

  // The addresses that have no name, or one that is older than `age`.
  std::vector<Ipv4Address> AddressesDue(Millis age) const;

  void AddUnresolved(Ipv4Address address);
  // An address or a name that is known already keeps its meaning.
  void Add(Ipv4Address address, std::string_view name, Millis resolved_at);
  // Gives a known address a new name.
  void Rename(Ipv4Address address, std::string_view name, Millis resolved_at);

  // The records that have a name.
  std::vector<uint8_t> Encode() const;
  // Adds the file's whole records. False when it has none.
  bool Decode(std::span<const uint8_t> file);

 private:
  struct Record : Pooled {
    std::string_view short_name() const { return name.view().substr(0, kLongestName); }

    Ipv4Address address;
    Millis resolved_at = 0;
    OwnedText name;  // Kept whole, so that long names that begin alike are not taken for each other.
  };
  struct AddressOrder {
    int operator()(Ipv4Address key, const Record* record) const;
  };
  struct NameOrder {
    int operator()(std::string_view key, const Record* record) const;
  };

  Record* NewRecord(Ipv4Address address);
  void ListByAddress(Record& record);
  void ListByName(Record& record);

  OwnedPtrArray<Record> records_;
  SortedArray<Record*, AddressOrder> by_address_;
  SortedArray<Record*, NameOrder> by_name_;
};

}  // namespace velmora
