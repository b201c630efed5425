/*
 * Looks up the fields of a tick by name and turns a tick into a number or a text for each.
 * FindTickField resolves a name to an index, which is also the value of the TickField that
 * TickFieldValue and TickFieldText switch on. The helpers above them interpret the kind, flags,
 * condition, exchange and size. Nothing is kept between calls: a result depends on the tick, and
 * for exchange text also on the symbol table and symbol.
 */
#include "operators/data/tick_fields.h"

#include <algorithm>
#include <array>

#include "client/server_clock.h"
#include "client/symbols/exchange_table.h"
#include "client/symbols/symbol_table.h"
#include "foundation/price_type.h"
#include "foundation/text.h"
#include "operators/data/condition_tables.h"

namespace velmora {
namespace {

// A title's position is the value of its TickField, so both lists must keep the same order. A
// surplus title does not compile, but a missing one would leave an empty title at the end.
constexpr std::array<std::string_view, kTickFieldCount> kTitles = {
    "Time", "Seconds", "Flags", "BASCodes", "Indicator", "Price Type", "Exchange", "Price", "Size", "ETrade", "Tick"};

struct Alias {
  std::string_view name;
  TickField field;
};

constexpr Alias kAliases[] = {
    {"Open", TickField::kTick},  {"High", TickField::kTick},   {"Low", TickField::kTick},
    {"Close", TickField::kTick}, {"Volume", TickField::kSize},
};

// What the bits of TickEntry::Flags mean to a reader.
constexpr uint16_t kBest = 0x0004;
constexpr uint16_t kHigh = 0x0020;
constexpr uint16_t kLow = 0x0040;
constexpr uint16_t kCancel = 0x0400;
constexpr uint16_t kFiltered = 0x0800;
constexpr uint16_t kInsert = 0x4000;

// The symbols of this exchange carry a plain number in TickEntry::Exchange.
constexpr uint16_t kExchangeOfNumberedSources = 33;

bool IsQuote(const TickEntry& tick) { return tick.Kind() == TickKind::kBid || tick.Kind() == TickKind::kAsk; }

// "BASCodes" is a position in this list.
constexpr std::string_view kKindWords[] = {"Trade", "Bid", "Best bid", "Ask", "Best ask"};

// A bid gives 1 and an ask 3, and the best flag adds 1, so a best ask is 4. Whatever is not a
// quote gives 0, even when it is no trade either; KindWord tells those apart by giving them no
// word.
uint32_t KindCode(const TickEntry& tick) {
  if (!IsQuote(tick)) return 0;
  return (tick.Kind() == TickKind::kBid ? 1u : 3u) + ((tick.Flags & kBest) != 0 ? 1u : 0u);
}

std::string_view KindWord(const TickEntry& tick) {
  return IsQuote(tick) || tick.IsTrade() ? kKindWords[KindCode(tick)] : "";
}

// A quote without a price does not count, but a trade counts whatever its price. The filtered flag
// rules out both.
bool CountsOnChart(const TickEntry& tick) {
  return (tick.Flags & kFiltered) == 0 && (IsQuote(tick) ? tick.Price != 0 : tick.IsTrade());
}

// The seconds come from the tick's own field; only the date, hours and minutes are taken from its
// ETime.
std::string TimeText(const TickEntry& tick) {
  const ETime::Date date = GetYMD(tick.GetETime().value());
  const ETime::Time time = GetHMS(tick.GetETime().value());
  return Format("%02d/%02d/%02d %02d:%02d:%02d", date.month, date.day, date.year % 100, time.hours, time.minutes,
                tick.Seconds);
}

std::string FlagWords(uint16_t flags) {
  std::string words;
  if (flags & kHigh) words += "High,";
  if (flags & kLow) words += "Low,";
  if (flags & kFiltered) words += "Filtered,";
  // Cancel and insert share one word. Flags 0x4420 hold high, cancel and insert and read
  // "High,Cancelled"; without the insert bit they read "High,Cancel Msg".
  if (flags & kCancel) {
    words += flags & kInsert ? "Cancelled," : "Cancel Msg,";
  } else if (flags & kInsert) {
    words += flags & (tick_flags::kSale | tick_flags::kConditional) ? "Inserted," : "Insert Msg,";
  }
  // Each word brought its own comma, so the last one is dropped; with no words there is nothing to
  // drop.
  if (!words.empty()) words.pop_back();
  return words;
}

std::string_view ConditionName(const TickEntry& tick) {
  if (tick.Indicator == 0) return "";
  // Quotes and trades number their conditions separately, so the same indicator is looked up in
  // different tables.
  return IsQuote(tick) ? BidAskConditionName(tick.Indicator) : TradeConditionName(tick.Indicator);
}

std::string ExchangeText(uint32_t exchange, const SymbolTable& symbols, uint32_t symbol) {
  // This test has to come before the letter test: a plain 97 from such a source would otherwise be
  // taken for the letter 'a' and shown as a market center.
  if (symbols.GetExchangeCode(symbol) == kExchangeOfNumberedSources) return Format("%u", exchange);
  if (const auto letter = static_cast<char>(exchange); IsLower(letter)) {
    return symbols.GetMarketCenterName(symbol, letter);
  }
  return std::string(ExchangeTable::Prefix(static_cast<uint16_t>(exchange)));
}

std::string SizeText(const TickEntry& tick) {
  // The size is held as a magnitude with its sign in a flag. For 300 with the flag set, 0 - 300
  // wraps around as unsigned, and the cast below turns it into -300.
  const uint32_t size = tick.Flags & tick_flags::kNegativeSize ? 0 - tick.Size : tick.Size;
  return FormatPrice(static_cast<int32_t>(size), kPriceTypeThousands);
}

}  // namespace

FieldIndex FindTickField(std::string_view name) {
  const auto is_name = [name](std::string_view text) { return EqualsIgnoreCase(text, name); };
  // Aliases are tried before titles: "open" gives the index of kTick, while "price type" is no
  // alias and gives its position among the titles, 5.
  const Alias* alias = std::ranges::find_if(kAliases, is_name, &Alias::name);
  if (alias != std::end(kAliases)) return static_cast<FieldIndex>(alias->field);
  const auto title = std::ranges::find_if(kTitles, is_name);
  return title == kTitles.end() ? kNoField : static_cast<FieldIndex>(title - kTitles.begin());
}

std::optional<std::string_view> TickFieldTitle(FieldIndex field) {
  // The range is tested before the cast below, which would turn a negative index into a huge one.
  if (field < 0 || field >= kTickFieldCount) return std::nullopt;
  return kTitles[static_cast<size_t>(field)];
}

std::optional<uint32_t> TickFieldValue(const TickEntry& tick, TickField field) {
  switch (field) {
    case TickField::kTime:
      return tick.GetETime().value();
    case TickField::kSeconds:
      return tick.Seconds;
    case TickField::kFlags:
      return tick.Flags;
    case TickField::kBASCodes:
      return KindCode(tick);
    case TickField::kIndicator:
      return tick.Indicator;
    case TickField::kPriceType:
      return tick.PriceType;
    case TickField::kExchange:
      return tick.Exchange;
    case TickField::kPrice:
      // The price goes out as its bits, so a reader must cast it back to signed to see a negative
      // one.
      return static_cast<uint32_t>(tick.Price);
    case TickField::kSize:
      return tick.Size;
    case TickField::kTick:
      return CountsOnChart(tick) ? std::optional(static_cast<uint32_t>(tick.Price)) : std::nullopt;
    default:
      return std::nullopt;
  }
}

// kTick and kETrade have no text here; kTick is readable only through TickFieldValue.
std::optional<std::string> TickFieldText(const TickEntry& tick, TickField field, const SymbolTable& symbols,
                                         uint32_t symbol) {
  switch (field) {
    case TickField::kTime:
      return TimeText(tick);
    case TickField::kSeconds:
      return Format("%d", tick.Seconds);
    case TickField::kFlags:
      return FlagWords(tick.Flags);
    case TickField::kBASCodes:
      return std::string(KindWord(tick));
    case TickField::kIndicator:
      return std::string(ConditionName(tick));
    case TickField::kPriceType:
      return Format("%d", tick.PriceType);
    case TickField::kExchange:
      return ExchangeText(tick.Exchange, symbols, symbol);
    case TickField::kPrice:
      return FormatPrice(tick.Price, tick.PriceType);
    case TickField::kSize:
      return SizeText(tick);
    default:
      return std::nullopt;
  }
}

}  // namespace velmora
