/*
 * Builds a list of symbols or industry codes from an expression such as "Optionables,argument".
 * Industries and sectors that the client knows fill the list at once; other lists are asked for
 * and grow part by part, with the sets told of each range of new rows, until an end mark completes
 * them. A connection lost midway makes the server start over, so the rows held from before are
 * remembered and skipped in the repeat. Descriptions are kept apart from the rows and may become
 * known later.
 */
#include "operators/data/lists/op_symbol_list.h"

#include <optional>
#include <vector>

#include "client/client_core.h"
#include "client/symbols/stored_text.h"
#include "foundation/byte_reader.h"
#include "foundation/text.h"

namespace velmora {
namespace {

using Kind = OpSymbolList::Kind;

struct Keyword {
  std::string_view text;
  Kind kind;
};

// A shortened keyword stands for the first of these that it begins.
constexpr Keyword kKeywords[] = {{"StockOptions", Kind::kStockOptions},
                                 {"IndustryGroups", Kind::kIndustryGroups},
                                 {"Optionables", Kind::kOptionables}};

std::optional<std::string_view> AfterComma(std::string_view text) {
  const size_t comma = text.find(',');
  return comma == std::string_view::npos ? std::nullopt : std::optional(text.substr(comma + 1));
}

struct ListPart {
  Kind kind;
  bool ends_list;
  std::vector<std::string_view> stored_texts;
};

// Of a part that is cut short, the complete entries count.
std::optional<ListPart> ParseListPart(ByteReader in) {
  ListPart part{};
  in.Skip(1);
  part.kind = Kind{in.U8()};
  in.Skip(1);
  part.ends_list = in.U8() != 0;
  in.Skip(4);  // The tag.
  // The count is read only when the list goes on, so an end mark may stop after its tag.
  const size_t count = part.ends_list ? 0 : in.U16();
  if (!in.ok()) return std::nullopt;
  while (part.stored_texts.size() < count) {
    const std::string_view text = in.CountedText8();
    if (!in.ok()) break;
    part.stored_texts.push_back(text);
  }
  return part;
}

}  // namespace

bool OpSymbolList::Init() {
  const std::string_view expression = request().expression();
  const std::optional<std::string_view> argument = AfterComma(expression);
  if (!argument) return false;
  argument_ = *argument;
  for (const Keyword& keyword : kKeywords) {
    // The keyword in the expression is the prefix looked for: "ind,..." picks kIndustryGroups.
    if (!StartsWithIgnoreCase(keyword.text, expression.substr(0, expression.find(',')))) continue;
    kind_ = keyword.kind;
    return true;
  }
  return false;
}

std::weak_ordering OpSymbolList::Compare(const OpBase& other) const {
  return request().expression() <=> other.request().expression();
}

bool OpSymbolList::Start() {
  if (kind_ == Kind::kIndustryGroups) return StartIndustryGroups();
  SendRequest();
  return true;
}

bool OpSymbolList::StartIndustryGroups() {
  const IndustryCodes& industries = client().industries();
  if (StartsWithIgnoreCase(argument_, "Industries")) {
    // argument_ is what follows the first comma, so "IndustryGroups,Industries,X" hands on X, and
    // without a second comma nothing is handed on.
    FillWith(industries.ListIndustries(AfterComma(argument_)));
  } else if (EqualsIgnoreCase(argument_, "Sectors")) {
    FillWith(industries.ListSectors());
  } else {
    const int32_t code = industries.GetIndustryCode(argument_);
    if (code == IndustryCodes::kUnknownCode) return false;
    // Padded to four digits: code 35 is sent as "0035".
    argument_ = Format("%04d", code);
    SendRequest();
  }
  return true;
}

void OpSymbolList::FillWith(std::span<const IndustryListing> listings) {
  for (const auto& [code, name] : listings) {
    // Comes before push_back, while rows_.size() is still the index of the row being added.
    descriptions_.Set(rows_.size(), name);
    rows_.push_back(OwnedText::Copy(code));
  }
  complete_ = true;
}

void OpSymbolList::SendRequest() {
  // Stays false when the request does not go out, which leaves it to OnLoggedOn.
  asked_ = client().requests().SendSymbolListRequest(static_cast<uint8_t>(kind_), argument_, tag());
}

// The server starts over, but the sets have heard of the rows so far: those stay, and are not added again.
void OpSymbolList::OnLoggedOn(bool) {
  if (complete_ || asked_) return;
  SendRequest();
  for (const OwnedText& row : rows_) rows_before_repeat_.insert(row.view());
}

bool OpSymbolList::OnDataReceive(MessageType type, std::span<const uint8_t> data) {
  const auto part = type == MessageType::kSymbolList ? ParseListPart(ByteReader(data)) : std::nullopt;
  if (!part || part->kind != kind_) return false;
  if (part->ends_list) {
    complete_ = true;
    rows_before_repeat_.clear();
    NotifySets(ISymbolSetSink::kComplete);
  } else {
    // The count before adding is the first new index: with 40 rows held, 25 new ones are announced
    // as 40 to 64. If a part adds nothing, the end lies before the start, as in 40 and 39.
    const int32_t first = GetNSymbols();
    AddRows(part->stored_texts);
    NotifySets(ISymbolSetSink::kRowsAdded, first, GetNSymbols() - 1);
  }
  return true;
}

void OpSymbolList::AddRows(std::span<const std::string_view> stored_texts) {
  for (const std::string_view stored_text : stored_texts) {
    const OptionalText symbol = DisplayStoredText(stored_text);
    // Compares display texts, as rows_ holds those. Only rows from before the repeat are skipped;
    // a symbol that comes twice in the present reply is entered twice.
    if (symbol && !rows_before_repeat_.contains(*symbol)) rows_.push_back(OwnedText::Copy(*symbol));
  }
}

void OpSymbolList::OnSymbolResolved(std::string_view text, uint32_t symbol_index, bool) {
  if (const auto row = descriptions_.OnResolved(text, symbol_index)) {
    NotifySets(ISymbolSetSink::kDescriptionChanged, static_cast<int32_t>(*row), static_cast<int32_t>(*row));
  }
}

void OpSymbolList::Replay() {
  // A list still growing is announced part by part in OnDataReceive.
  if (!complete_) return;
  NotifySets(ISymbolSetSink::kRowsAdded, 0, GetNSymbols() - 1);
  NotifySets(ISymbolSetSink::kComplete);
}

void OpSymbolList::NotifySets(ISymbolSetSink::Kind kind, int32_t a, int32_t b) {
  TellSetsUnderLock([=](ISymbolSetSink& sink, SymbolSet* set) { sink.OnNotify(set, kind, a, b); });
}

OptionalText OpSymbolList::GetTitle() const {
  return std::string(request().expression()) + (complete_ ? "" : " (Looking up..)");
}

const char* OpSymbolList::GetString(int32_t row, int16_t field) {
  if (row < 0 || row >= GetNSymbols()) return nullptr;
  const auto index = static_cast<size_t>(row);
  if (field == SymbolSet::kSymbol) return rows_[index].c_str();
  return field == SymbolSet::kDescription ? descriptions_.Get(index, rows_[index]) : nullptr;
}

}  // namespace velmora
