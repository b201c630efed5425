/*
 * Holds the latest table of one top list. Starting binds the list's slot under the operator's tag,
 * and release undoes that and drops the table. A table that parses replaces the one before it,
 * together with the names looked up for its rows; a name that becomes known later is announced by
 * itself.
 */
#include "operators/data/lists/op_top_list.h"

#include <utility>

#include "client/client_core.h"
#include "client/symbols/stored_text.h"
#include "foundation/text.h"

namespace velmora {

bool OpTopList::Init() {
  const std::optional<uint8_t> slot = client().requests().top_lists().FindTopListSlot(request().expression());
  slot_ = slot.value_or(0);
  return slot.has_value();
}

bool OpTopList::Start() {
  Bind();
  return true;
}

void OpTopList::OnReleased() {
  Unbind();
  FreeTable();
}

void OpTopList::Bind() {
  bound_ = request_pending_ = true;
  client().requests().SendTopListRequest(slot_, TopListAction::kBind, tag());
}

void OpTopList::Unbind() {
  // Clearing bound_ in the test keeps a second call from sending another unbind.
  if (std::exchange(bound_, false)) client().requests().SendTopListRequest(slot_, TopListAction::kUnbind, tag());
}

void OpTopList::FreeTable() {
  table_ = {};
  names_.Clear();
}

bool OpTopList::OnDataReceive(MessageType type, std::span<const uint8_t> data) {
  if (type != MessageType::kTopList) return true;
  // Parsed before anything is dropped, so a message that is cut short leaves the present table
  // standing.
  std::optional<Table> table = ParseTable(ByteReader(data));
  if (!table) return false;
  request_pending_ = false;
  FreeTable();
  table_ = std::move(*table);
  if (!table_.cells.empty()) NotifySets(0, 0);
  return true;
}

std::optional<OpTopList::Table> OpTopList::ParseTable(ByteReader in) const {
  // Initialisers in braces run from left to right, which keeps the reads in wire order.
  Table table{.time = in.U32(), .rows = in.U8(), .columns = in.U8(), .cells = {}};
  const bool lists_symbols = slot_ != TopListSlots::kNamesSlot;
  for (int cell = 0; in.ok() && cell < table.rows * table.columns; ++cell) {
    const std::string_view text = in.CountedText8();
    // Cells come row by row: with 5 columns, cell 12 is row 2, column 2, counted from 0. Without
    // columns the loop does not run, so nothing is divided by zero.
    const bool is_symbol = lists_symbols && cell % table.columns == TopListSet::kSymbolColumn;
    const OptionalText symbol = is_symbol ? DisplayStoredText(text) : std::nullopt;
    table.cells.push_back(OwnedText::Copy(symbol ? *symbol : text));
  }
  if (!in.ok()) return std::nullopt;
  return table;
}

void OpTopList::OnSymbolResolved(std::string_view text, uint32_t symbol_index, bool) {
  if (const auto row = names_.OnResolved(text, symbol_index)) {
    NotifySets(static_cast<int32_t>(*row), TopListSet::kNameColumn);
  }
}

void OpTopList::NotifySets(int32_t row, int32_t column) {
  TellSetsUnderLock([=](ITLSetSink& sink, TopListSet* set) { sink.OnNotify(set, ITLSetSink::kChanged, row, column); });
}

OptionalText OpTopList::GetTitle() const {
  const auto [hours, minutes, seconds] = GetHMS(table_.time);
  return Format("%s at %02d:%02d:%02d", request().expression(), hours, minutes, seconds);
}

const char* OpTopList::GetString(int32_t row, int16_t column) {
  if (row < 0 || row >= rows() || columns() == 0) return nullptr;
  const auto cells = std::span(table_.cells).subspan(static_cast<size_t>(row * columns()));
  // Tested before the column range, since names are not among the cells but are found through the
  // row's symbol.
  if (column == TopListSet::kNameColumn) return names_.Get(static_cast<size_t>(row), cells[TopListSet::kSymbolColumn]);
  return column >= 0 && column < columns() ? cells[static_cast<size_t>(column)].c_str() : nullptr;
}

}  // namespace velmora
