// Feeds the input to one of the decoders, chosen by its first byte. What a decoder accepts must be safe to use and must
// survive being written and read again; what it refuses must change nothing.

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "records/ba_sale_record.h"
#include "records/book_codec.h"
#include "records/es_array_block.h"
#include "records/minute_trade_block.h"
#include "records/packed_vector.h"
#include "records/tick_block.h"

namespace velmora {
namespace {

using Input = std::span<const uint8_t>;

// A few bytes can describe millions of equal rows, and walking those would only slow the search.
constexpr uint32_t kMostRowsWalked = 2000;

// std::abort ends the process in every build, where assert would vanish under NDEBUG, and the
// fuzzer keeps the input that led to it.
void Require(bool holds) {
  if (!holds) std::abort();
}

template <typename Archivable>
std::vector<uint8_t> ArchiveOf(const Archivable& object) {
  ByteWriter out;
  Require(object.Write(out));
  return out.Take();
}

// Compares archives, not objects, so a type needs Read and Write but no operator==. AtEnd also
// demands that Read take up every byte that Write put out.
template <typename Archivable>
void RequireRoundTrip(const Archivable& object) {
  const auto archive = ArchiveOf(object);
  ByteReader in(archive);
  Archivable copy;
  Require(copy.Read(in) && in.AtEnd() && ArchiveOf(copy) == archive);
}

void FuzzRealTimeRecord(Input input) {
  BASaleRecord record;
  // The result of Decode is the offset where the delta begins. When it is 0, the whole input is
  // tried as the delta.
  const Input delta = input.subspan(record.Decode(input));
  const std::vector<uint8_t> before(record.Bytes().begin(), record.Bytes().end());
  const auto header = BASaleRecord::ReadDeltaHeader(delta);
  // Without a header ApplyDelta is not run at all. Either kind of refusal must leave the record's
  // bytes equal to the copy taken above.
  if (!header || record.ApplyDelta(delta, header->bit_position) != BASaleRecord::DeltaResult::kApplied) {
    Require(std::ranges::equal(before, record.Bytes()));
  }
  BASaleRecord copy;
  Require(copy.Decode(record.Encode()) != 0 && copy.entry == record.entry);
}

void FuzzBook(Input input) {
  const auto rows = BookCodec().DecodeBook(input);
  if (!rows) return;
  const auto body = BookCodec().EncodeBook(*rows);
  // Rows that decode need not be encodable, so an empty body ends the case without a failure.
  if (body.empty()) return;
  const auto copy = BookCodec().DecodeBook(body);
  const auto same = [](const TickEntry& a, const TickEntry& b) { return a.Price == b.Price && a.Size == b.Size; };
  Require(copy && std::ranges::equal(*copy, *rows, same));
}

template <typename AnyColumn>
void FuzzColumn(Input input) {
  ByteReader in(input);
  AnyColumn column;
  if (!column.Read(in) || column.Count() > kMostRowsWalked) return;
  std::vector<int32_t> model;
  while (model.size() < column.Count()) model.push_back(column.GetAt(static_cast<uint32_t>(model.size())));
  while (!in.AtEnd()) {
    // A row number past the end becomes one that appends. With 3 rows, a byte of 7 gives row 3, so
    // the model grows and SetAt must append too, while a byte of 2 overwrites the last row.
    const auto row = std::min<uint32_t>(in.U8(), column.Count());
    if (row == model.size()) model.push_back(0);
    model[row] = in.I32();
    Require(column.SetAt(row, model[row]));
  }
  for (uint32_t row = 0; row < model.size(); ++row) Require(column.GetAt(row) == model[row]);
  RequireRoundTrip(column);
}

template <typename Block>
void FuzzBlock(Input input) {
  ByteReader in(input);
  Block block;
  // A refused block must come out empty, not half filled.
  if (!block.Read(in)) return Require(block.GetCount() == 0);
  if (static_cast<uint32_t>(block.GetCount()) > kMostRowsWalked) return;

  TickBlock ticks;
  Require(ticks.AppendRange(block) && ticks.CheckAgainst(block));
  MinuteTradeBlock minutes;
  // An empty block gets this far too, so these demands hold for a count of 0 as well.
  Require(minutes.AddTrades(block) != RecordBlock::kNoRow && minutes.AppendRange(block));
  RequireRoundTrip(minutes);

  // Braces evaluate their items from left to right, so the bytes are read in field order; function
  // arguments would not promise that.
  const TickEntry next = {in.U32(), in.U8(), in.U8(), in.U16(), in.U32(), in.U32(), in.I32(), in.U32()};
  Require(block.FindTime(next.Time, next.Seconds) <= block.GetCount());
  Require(block.GetEntry(block.Append(next)).Price == next.Price);
  RequireRoundTrip(block);
}

void FuzzDailyBlock(Input input) {
  ByteReader in(input);
  ESArrayBlock block;
  const bool whole = block.Read(in);
  ESArrayRow day;
  // Runs after a refused Read as well: whatever rows the block still counts must be readable. Only
  // the round trip needs a whole block.
  for (uint32_t row = 0; row < std::min(block.Count(), kMostRowsWalked); ++row) Require(block.GetRow(row, day));
  if (whole) RequireRoundTrip(block);
}

void FuzzPackedVector(Input input) {
  ByteReader in(input);
  PackedVector vector;
  if (vector.Read(in)) RequireRoundTrip(vector);
}

// The order is part of the input format: a first byte of 10 gives 10 % 8 = 2, the DictColumn
// target. Adding or moving an entry changes which decoder a saved input reaches.
constexpr void (*kTargets[])(Input) = {
    FuzzRealTimeRecord,          FuzzBook,       FuzzColumn<DictColumn>, FuzzColumn<DeltaColumn>, FuzzBlock<TickBlock>,
    FuzzBlock<MinuteTradeBlock>, FuzzDailyBlock, FuzzPackedVector};

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0) velmora::kTargets[data[0] % std::size(velmora::kTargets)]({data + 1, size - 1});
  return 0;
}
