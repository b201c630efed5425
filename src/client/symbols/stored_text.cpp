#include "client/symbols/stored_text.h"

#include "client/symbols/exchange_table.h"
#include "foundation/text.h"

namespace velmora {
namespace {

constexpr uint8_t kLongCodeBit = 0x80;

constexpr char kIndexType = 'E';
constexpr size_t kLongestIndexSymbol = 4;
// A second letter names the market. Type letters after this one have no display form.
constexpr char kMarketType = 'M';

struct FeedMarket {
  std::string_view letters;
  std::string_view prefix;
};

constexpr FeedMarket kFeedMarkets[] = {{"A", "ASE:"},    {"G", "WCE:"},  {"IK", "BB:"},  {"MN", "ME:"},
                                       {"O", "CANOTC:"}, {"TU", "TSE:"}, {"VW", "CDNX:"}};

std::optional<std::string> DecodeMarketSymbol(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const auto& [letters, prefix] : kFeedMarkets) {
    if (letters.find(text.front()) != std::string_view::npos) return Format("%s%s", prefix, text.substr(1));
  }
  return std::nullopt;
}

}  // namespace

StoredSymbol SplitStoredText(std::string_view stored_text) {
  if (stored_text.empty()) return {};
  if (IsUpper(stored_text.front())) return {0, stored_text.substr(1)};

  const auto bytes = AsBytes(stored_text);
  if ((bytes[0] & kLongCodeBit) == 0) return {bytes[0], stored_text.substr(1)};
  if (bytes.size() < 2) return {};
  return {static_cast<uint16_t>((bytes[0] & ~kLongCodeBit) << 8 | bytes[1]), stored_text.substr(2)};
}

std::optional<std::string> DecodeFeedSymbol(std::string_view stored_text) {
  if (stored_text.empty() || stored_text.front() > kMarketType) return std::nullopt;
  const char type = stored_text.front();
  const std::string_view symbol = stored_text.substr(1);
  if (type == kMarketType) return DecodeMarketSymbol(symbol);
  if (type == kIndexType && symbol.size() <= kLongestIndexSymbol) return Format(".%s", symbol);
  return std::string(symbol);
}

std::optional<std::string> DisplayStoredText(std::string_view stored_text) {
  if (stored_text.empty()) return std::nullopt;
  if (IsUpper(stored_text.front())) return DecodeFeedSymbol(stored_text);
  const auto [code, symbol] = SplitStoredText(stored_text);
  return Format("%s:%s", ExchangeTable::Prefix(code), symbol);
}

}  // namespace velmora
