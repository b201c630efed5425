/*
 * Turns the rows of a book into a bit stream and back, with the first row whole and each later one
 * as changes against its predecessor. EncodeBook chooses multipliers that suit all its rows,
 * writes them after the first row and codes the rest through EncodeRow; DecodeBook mirrors it
 * through ReadNextRow. Both sides carry lists and multipliers on to the next book, so books must
 * be decoded in the order they were encoded. Whole-book calls work on a copy of that state and
 * keep it only on success.
 */
#include "records/book_codec.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace velmora {
namespace {

constexpr uint32_t kVersion = 10;  // The first to carry the multipliers; each later one adds an explicit field.
constexpr uint8_t kRoundLot = 100;
constexpr uint8_t kCoarsePriceStep = 16;
constexpr uint8_t kFinePriceStep = 8;
constexpr uint64_t kShortestRow = 6;  // One presence bit a field.

TickEntry ReadFirstRow(BitReader& in) {
  TickEntry row;
  row.Time = ReadExplicit(in);
  row.Seconds = static_cast<uint8_t>(ReadExplicit(in));
  row.Flags = static_cast<uint16_t>(ReadExplicit(in));
  row.Price = static_cast<int32_t>(ReadExplicit(in));
  row.Size = ReadExplicit(in);
  row.Indicator = ReadExplicit(in);
  row.Exchange = ReadExplicit(in);
  row.PriceType = static_cast<uint8_t>(ReadExplicit(in));
  return row;
}

void WriteFirstRow(BitWriter& out, const TickEntry& row) {
  WriteExplicit(out, row.Time);
  WriteExplicit(out, row.Seconds);
  WriteExplicit(out, row.Flags);
  WriteExplicit(out, static_cast<uint32_t>(row.Price));
  WriteExplicit(out, row.Size);
  WriteExplicit(out, row.Indicator);
  WriteExplicit(out, row.Exchange);
  WriteExplicit(out, row.PriceType);
}

// Books older than version 10 carry no multipliers and use those already in the state. Version 12
// has two more fields to skip.
void ReadMultipliers(BitReader& in, uint32_t version, CodingState& state) {
  if (version < kVersion) return;
  state.price_multiplier = static_cast<uint8_t>(ReadExplicit(in));
  state.size_multiplier = static_cast<uint8_t>(ReadExplicit(in));
  SkipExplicit(in, version - kVersion);
}

// `row` comes in as a copy of the previous row, so each field without a set presence bit, and the
// price type, keeps its value.
TickEntry ReadNextRow(BitReader& in, TickEntry row, CodingState& state) {
  if (in.Bit()) row.SetWhen(ApplyTimeStep(row.When(), ReadTimeStep(in)));
  if (in.Bit()) {
    // Unlike the real-time record, a book has no sign bit: a fall travels as its two's complement.
    const uint32_t change = state.price_steps.ReadCode(in) * state.price_multiplier;
    // Wraps on purpose. With a multiplier of 16, a fall of 32 travels as 0xFFFFFFFE, and 16 times
    // that is -32 modulo 2^32.
    row.Price = static_cast<int32_t>(static_cast<uint32_t>(row.Price) + change);
  }
  if (in.Bit()) row.Flags = static_cast<uint16_t>(state.flags.ReadCode(in));
  if (in.Bit()) row.Size = state.sizes.ReadCode(in) * state.size_multiplier;
  if (in.Bit()) row.Exchange = state.exchanges.ReadCode(in);
  if (in.Bit()) row.Indicator = state.indicators.ReadCode(in);
  return row;
}

uint8_t ChoosePriceMultiplier(std::span<const TickEntry> rows) {
  for (const uint8_t step : {kCoarsePriceStep, kFinePriceStep}) {
    // Testing the prices is enough for the changes, since multiples of a step differ by a multiple
    // of it.
    if (std::ranges::all_of(rows, [step](const TickEntry& row) { return row.Price % step == 0; })) return step;
  }
  return 1;
}

uint8_t ChooseSizeMultiplier(std::span<const TickEntry> rows) {
  // Signed, to agree with the division in InUnitsOf.
  const auto is_round = [](const TickEntry& row) { return static_cast<int32_t>(row.Size) % kRoundLot == 0; };
  return std::ranges::all_of(rows, is_round) ? kRoundLot : 1;
}

// Signed division. A decoded book may have left a multiplier of 0.
uint32_t InUnitsOf(uint8_t multiplier, uint32_t value) {
  return static_cast<uint32_t>(static_cast<int32_t>(value) / std::max<int32_t>(multiplier, 1));
}

}  // namespace

// The multipliers set here serve until a book brings its own.
void BookCodec::Reset() {
  state_ = {};
  state_.price_multiplier = kCoarsePriceStep;
  state_.size_multiplier = kRoundLot;
}

std::optional<std::vector<TickEntry>> BookCodec::DecodeBook(std::span<const uint8_t> body) {
  BitReader in(body);
  const auto count = static_cast<uint16_t>(ReadExplicit(in));
  // Checked before the reserve below, so a short body can't ask for a large allocation: 65535 rows
  // need at least 393210 bits.
  if (!in.ok() || count * kShortestRow > in.BitsLeft()) return std::nullopt;
  std::vector<TickEntry> rows;
  // An empty book ends after its count, with no version, and leaves the state alone.
  if (count == 0) return rows;

  CodingState state = state_;
  const auto version = static_cast<uint16_t>(ReadExplicit(in));
  rows.reserve(count);
  rows.push_back(ReadFirstRow(in));
  ReadMultipliers(in, version, state);
  while (rows.size() < count) rows.push_back(ReadNextRow(in, rows.back(), state));
  if (!in.ok()) return std::nullopt;
  state_ = state;
  return rows;
}

std::optional<TickEntry> BookCodec::DecodeRow(BitReader& in, const TickEntry& previous) {
  CodingState state = state_;
  const TickEntry row = ReadNextRow(in, previous, state);
  // The state is kept on failure, but `in` has moved on and stays failed.
  if (!in.ok()) return std::nullopt;
  state_ = state;
  return row;
}

std::vector<uint8_t> BookCodec::EncodeBook(std::span<const TickEntry> rows) {
  if (rows.size() > std::numeric_limits<uint16_t>::max()) return {};
  BitWriter out;
  WriteExplicit(out, static_cast<uint32_t>(rows.size()));
  if (rows.empty()) return std::move(out).Take();

  // Rows are coded on a copy, so a row that can't be coded leaves this codec in step with its
  // receiver.
  BookCodec trial = *this;
  trial.state_.price_multiplier = ChoosePriceMultiplier(rows);
  trial.state_.size_multiplier = ChooseSizeMultiplier(rows);
  WriteExplicit(out, kVersion);
  WriteFirstRow(out, rows.front());
  WriteExplicit(out, trial.state_.price_multiplier);
  WriteExplicit(out, trial.state_.size_multiplier);
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!trial.EncodeRow(out, rows[i], rows[i - 1])) return {};
  }
  *this = trial;
  return std::move(out).Take();
}

bool BookCodec::EncodeRow(BitWriter& out, const TickEntry& row, const TickEntry& previous) {
  // The only step that can fail comes before any list is touched, so false leaves the state
  // unchanged.
  if (!WriteTimeChange(out, previous.When(), row.When())) return false;

  const uint32_t change = static_cast<uint32_t>(row.Price) - static_cast<uint32_t>(previous.Price);
  out.Bit(change != 0);
  if (change != 0) EncodeCode(state_.price_steps, out, InUnitsOf(state_.price_multiplier, change));

  WriteIfChanged(out, state_.flags, previous.Flags, row.Flags);

  out.Bit(row.Size != previous.Size);
  if (row.Size != previous.Size) EncodeCode(state_.sizes, out, InUnitsOf(state_.size_multiplier, row.Size));

  WriteIfChanged(out, state_.exchanges, previous.Exchange, row.Exchange);
  WriteIfChanged(out, state_.indicators, previous.Indicator, row.Indicator);
  return true;
}

// Rows that differ only in size, indicator or price type compare as equal.
int BookRowCompare(const TickEntry& a, const TickEntry& b) {
  const auto key = [](const TickEntry& row) { return std::tuple(row.Price, row.When(), row.Exchange, row.Flags); };
  if (key(a) == key(b)) return 0;
  return key(a) < key(b) ? -1 : 1;
}

}  // namespace velmora
