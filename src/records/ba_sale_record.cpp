/*
 * Codes a real-time record as a full form or as a delta, and applies both on the receiving side.
 * Encode and Decode carry the entry, the multipliers and the recent lists. EncodeDelta and
 * ApplyDelta carry only changed fields and update the same coding state at each end, so deltas
 * must be applied in the order they were made. When a change doesn't fit the current multipliers,
 * EncodeDelta returns nothing, and the next full form announces the finer multiplier. The
 * receiving methods work on local copies and store them only once the whole input has proved
 * usable.
 */
#include "records/ba_sale_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "foundation/id_allocator.h"

namespace velmora {
namespace {

constexpr uint32_t kVersionBits = 4;
constexpr uint32_t kVersion = 11;  // Each later version adds one explicit field.

// No field of a delta is shorter, which lets a sender end the message after its last changed field.
constexpr uint32_t kShortestField = 3;

// The order is part of the full form: Encode writes the lists in it and Decode reads them back in
// it.
constexpr std::array kListsInFullForm = {&CodingState::flags, &CodingState::sizes, &CodingState::price_steps,
                                         &CodingState::indicators, &CodingState::exchanges};

// Descending, so that the first match in FinerPriceMultiplier is the coarsest one.
constexpr std::array<uint8_t, 6> kPriceMultipliers = {32, 20, 16, 10, 8, 5};

// ReadEntry must read the same fields in the same order, since nothing in the form names them.
void WriteEntry(BitWriter& out, const TickEntry& entry) {
  WriteExplicit(out, entry.Time);
  WriteExplicit(out, entry.Seconds);
  WriteExplicit(out, entry.Flags);
  WriteExplicit(out, entry.Indicator);
  WriteExplicit(out, entry.PriceType);
  WriteExplicit(out, entry.Exchange);
  WriteExplicit(out, static_cast<uint32_t>(entry.Price));
  WriteExplicit(out, entry.Size);
}

TickEntry ReadEntry(BitReader& in) {
  TickEntry entry;
  entry.Time = ReadExplicit(in);
  entry.Seconds = static_cast<uint8_t>(ReadExplicit(in));
  entry.Flags = static_cast<uint16_t>(ReadExplicit(in));
  entry.Indicator = ReadExplicit(in);
  entry.PriceType = static_cast<uint8_t>(ReadExplicit(in));
  entry.Exchange = ReadExplicit(in);
  entry.Price = static_cast<int32_t>(ReadExplicit(in));
  entry.Size = ReadExplicit(in);
  return entry;
}

// A present field takes its presence bit and at least three more, so with three bits or fewer left
// nothing can follow. Longer zero padding reads as absent fields.
bool NextFieldPresent(BitReader& in) { return in.BitsLeft() > kShortestField && in.Bit(); }

int32_t ReadPriceChange(BitReader& in, CodingState& coding, int32_t previous, bool& lost_step) {
  const bool fell = in.Bit();
  const uint32_t change = coding.price_steps.ReadCode(in, lost_step) * coding.price_multiplier;
  // Unsigned arithmetic, so that a sum beyond the range wraps instead of being undefined. With a
  // multiplier of 16, a fall of 3 steps takes 1000 to 952.
  return static_cast<int32_t>(static_cast<uint32_t>(previous) + (fell ? 0 - change : change));
}

// Sets `lost_step` when a code names a place beyond its list's count.
void ReadChanges(BitReader& in, TickEntry& entry, CodingState& coding, bool& lost_step) {
  // Too short for even one field: the entry stays as it is and the reader does not fail.
  if (in.BitsLeft() < kShortestField) return;
  if (in.Bit()) entry.SetWhen(ApplyTimeStep(entry.When(), ReadTimeStep(in)));
  if (NextFieldPresent(in)) entry.Price = ReadPriceChange(in, coding, entry.Price, lost_step);
  if (NextFieldPresent(in)) entry.Flags = static_cast<uint16_t>(coding.flags.ReadCode(in, lost_step));
  // Unlike the price, the size travels as its new value and not as a difference.
  if (NextFieldPresent(in)) entry.Size = coding.sizes.ReadCode(in, lost_step) * coding.size_multiplier;
  if (NextFieldPresent(in)) entry.Exchange = coding.exchanges.ReadCode(in, lost_step);
  if (NextFieldPresent(in)) entry.Indicator = coding.indicators.ReadCode(in, lost_step);
  if (NextFieldPresent(in)) entry.PriceType = static_cast<uint8_t>(ReadExplicit(in));
}

// The layout of the record in memory is the one that travels.
template <typename Field>
Field FieldAt(std::span<const uint8_t> bytes, size_t offset) {
  Field field;
  // Copied instead of cast, because a span of bytes promises no alignment for a Field.
  std::memcpy(&field, bytes.data() + offset, sizeof field);
  return field;
}

// What a full form can say: no list longer than a list can be, and multipliers that a change can be divided by.
bool IsWhole(const CodingState& coding) {
  const auto fits = [&](auto list) { return (coding.*list).count() <= RecentList::kCapacity; };
  return coding.price_multiplier != 0 && coding.size_multiplier != 0 && std::ranges::all_of(kListsInFullForm, fits);
}

// The zero test matters because Decode accepts a multiplier of 0, and the remainder would then
// divide by it.
bool Divides(uint8_t multiplier, uint32_t value) { return multiplier != 0 && value % multiplier == 0; }

// From 32, a change of 40 gives 20; from 16, a change of 24 passes over 10 and gives 8. A change
// of 7 fits none of them and gives 1.
uint8_t FinerPriceMultiplier(uint8_t current, uint32_t change) {
  for (const uint8_t candidate : kPriceMultipliers) {
    if (candidate < current && Divides(candidate, change)) return candidate;
  }
  return 1;
}

// Fails, and picks a finer multiplier for the full form to announce, when the change is no whole number of steps.
bool WritePriceChange(BitWriter& out, CodingState& coding, int32_t previous, int32_t price) {
  out.Bit(price != previous);
  if (price == previous) return true;
  // Taken in 64 bits, since prices at opposite ends of the range differ by more than an int32_t
  // holds.
  const auto change = static_cast<uint32_t>(int64_t{std::max(price, previous)} - std::min(price, previous));
  if (!Divides(coding.price_multiplier, change)) {
    coding.price_multiplier = FinerPriceMultiplier(coding.price_multiplier, change);
    return false;
  }
  out.Bit(price < previous);
  coding.price_steps.WriteCode(out, change / coding.price_multiplier);
  return true;
}

// Fails like WritePriceChange.
bool WriteSizeChange(BitWriter& out, CodingState& coding, uint32_t previous, uint32_t size) {
  out.Bit(size != previous);
  if (size == previous) return true;
  if (!Divides(coding.size_multiplier, size)) {
    // Goes down one power of ten per failure without testing the size: 100 becomes 10, then 1, and
    // stays at 1.
    coding.size_multiplier = static_cast<uint8_t>(std::max(coding.size_multiplier / 10, 1));
    return false;
  }
  coding.sizes.WriteCode(out, size / coding.size_multiplier);
  return true;
}

// The order of the fields must match ReadChanges. On failure `coding` keeps what earlier fields
// and the new multiplier changed, so the receiver needs the full form before any further delta.
bool WriteChanges(BitWriter& out, CodingState& coding, const TickEntry& previous, const TickEntry& next) {
  if (!WriteTimeChange(out, previous.When(), next.When())) return false;
  if (!WritePriceChange(out, coding, previous.Price, next.Price)) return false;
  WriteIfChanged(out, coding.flags, previous.Flags, next.Flags);
  if (!WriteSizeChange(out, coding, previous.Size, next.Size)) return false;
  WriteIfChanged(out, coding.exchanges, previous.Exchange, next.Exchange);
  WriteIfChanged(out, coding.indicators, previous.Indicator, next.Indicator);
  // The last presence bit, when 0, deliberately does not count toward the length.
  if (next.PriceType != previous.PriceType) {
    out.Bit(true);
    WriteExplicit(out, next.PriceType);
  }
  return true;
}

}  // namespace

BASaleRecord::BASaleRecord(bool allocate_id) : owns_id(allocate_id) {
  if (allocate_id) record_id = static_cast<uint32_t>(GlobalIdAllocator().Alloc());
}

BASaleRecord::~BASaleRecord() { ReleaseId(); }

void BASaleRecord::ReleaseId() {
  // Clears the flag along with the test, so that the destructor after a Decode does not free the
  // id twice.
  if (std::exchange(owns_id, false)) GlobalIdAllocator().Free(static_cast<int32_t>(record_id));
}

std::vector<uint8_t> BASaleRecord::Encode() const {
  BitWriter out;
  out.Bits(kVersionBits, kVersion);
  WriteExplicit(out, record_id);
  WriteExplicit(out, symbol_id);
  WriteExplicit(out, coding.price_multiplier);
  WriteExplicit(out, coding.size_multiplier);
  WriteEntry(out, entry);
  for (const auto list : kListsInFullForm) (coding.*list).Write(out);
  return std::move(out).Take();
}

size_t BASaleRecord::Decode(std::span<const uint8_t> payload) {
  BitReader in(payload);
  const uint32_t version = in.Bits(kVersionBits);
  const uint32_t new_record_id = ReadExplicit(in);
  const uint32_t new_symbol_id = ReadExplicit(in);
  CodingState new_coding;
  new_coding.price_multiplier = static_cast<uint8_t>(ReadExplicit(in));
  new_coding.size_multiplier = static_cast<uint8_t>(ReadExplicit(in));
  const TickEntry new_entry = ReadEntry(in);
  // Fields of later versions sit between the entry and the lists; version 13 has two to skip.
  if (version > kVersion) SkipExplicit(in, version - kVersion);
  for (const auto list : kListsInFullForm) (new_coding.*list).Read(in);
  // One test covers all the reads above, because a failed reader stays failed.
  if (!in.ok()) return 0;

  // Must come before record_id is overwritten, as it frees the id held until now. The decoded id
  // belongs to the sender and is never freed here.
  ReleaseId();
  entry = new_entry;
  coding = new_coding;
  record_id = new_record_id;
  symbol_id = new_symbol_id;
  return static_cast<size_t>(BytesForBits(in.position()));
}

std::vector<uint8_t> BASaleRecord::EncodeDelta(const TickEntry& next) {
  // The entry is replaced even when no delta results, so an Encode that follows sends the new one.
  const TickEntry previous = std::exchange(entry, next);
  // A Time of 0 marks an entry that was never set, which leaves nothing to take a difference from.
  if (previous.Time == 0) return {};
  BitWriter out;
  WriteExplicit(out, record_id);
  if (!WriteChanges(out, coding, previous, entry)) return {};
  return std::move(out).Take();
}

std::optional<BASaleRecord::DeltaHeader> BASaleRecord::ReadDeltaHeader(std::span<const uint8_t> payload) {
  BitReader in(payload);
  const uint32_t id = ReadExplicit(in);
  if (!in.ok()) return std::nullopt;
  return DeltaHeader{id, static_cast<uint32_t>(in.position())};
}

BASaleRecord::DeltaResult BASaleRecord::ApplyDelta(std::span<const uint8_t> payload, uint32_t bit_position) {
  BitReader in(payload, bit_position);
  TickEntry new_entry = entry;
  CodingState new_coding = coding;
  bool lost_step = false;
  ReadChanges(in, new_entry, new_coding, lost_step);
  // Tested before lost_step, so a message with both troubles counts as cut.
  if (!in.ok()) return DeltaResult::kCut;
  if (lost_step) return DeltaResult::kOutOfStep;
  entry = new_entry;
  coding = new_coding;
  return DeltaResult::kApplied;
}

bool BASaleRecord::TakeCopy(std::span<const uint8_t> copy) {
  if (copy.size() < sizeof(BASaleRecord)) return false;
  const auto new_entry = FieldAt<TickEntry>(copy, offsetof(BASaleRecord, entry));
  const auto new_coding = FieldAt<CodingState>(copy, offsetof(BASaleRecord, coding));
  const auto copy_id = FieldAt<uint32_t>(copy, offsetof(BASaleRecord, record_id));
  // Checked before anything is stored: a list count beyond the capacity would let later codes
  // reach outside the list.
  if (copy_id != record_id || !IsWhole(new_coding)) return false;
  entry = new_entry;
  coding = new_coding;
  symbol_id = FieldAt<uint32_t>(copy, offsetof(BASaleRecord, symbol_id));
  return true;
}

}  // namespace velmora
