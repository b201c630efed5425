/*
 * Keeps the two sides of one symbol's market-depth book in step with the server. Once the symbol
 * is known a subscription goes out; the reply comes in parts, the first of which empties the book
 * and the last of which ends the rebuild. Quotes that stream in meanwhile wait in a queue and are
 * entered after the parts; at other times they go straight into their side. The idle check sends
 * requests that were put off and watches for parts that stay out. What a row's participant is, and
 * so how it is named, depends on the mode.
 */
#include "operators/data/depth/op_level_ii.h"

#include <utility>
#include <vector>

#include "client/client_core.h"
#include "foundation/byte_reader.h"
#include "foundation/price_type.h"
#include "foundation/text.h"
#include "records/book_codec.h"

namespace velmora {
namespace {

constexpr uint16_t kIslandExchange = 33;
constexpr uint32_t kIslandOrderLifeMinutes = 600;
constexpr uint8_t kLevelIIPermission = 3;

constexpr uint8_t kBookForm = 0;
constexpr uint8_t kByParticipant = 0x01;
constexpr uint8_t kFirstPart = 0;
constexpr uint8_t kLastPart = 255;

struct BookPart {
  bool by_participant = false;
  bool first = false;
  bool last = false;
  bool has_body = false;
  std::vector<TickEntry> rows;
};

bool IsBookPart(std::span<const uint8_t> message) {
  ByteReader in(message);
  in.Skip(1);
  return in.U8() == kBookForm;
}

// The header is 12 bytes: two skipped, the flags, the part number and eight skipped. A message
// that ends inside it, or a body that does not decode, gives nothing.
std::optional<BookPart> ParseBookPart(ByteReader in) {
  BookPart part;
  in.Skip(2);
  part.by_participant = in.U8() & kByParticipant;
  const uint8_t number = in.U8();
  in.Skip(8);  // The tag and the server id.
  if (!in.ok()) return std::nullopt;

  part.has_body = !in.AtEnd();
  part.first = number == kFirstPart;
  // A part without a body ends the book whatever its number, so a bare part numbered 0 is both
  // first and last.
  part.last = number == kLastPart || !part.has_body;
  if (!part.has_body) return part;
  auto rows = BookCodec().DecodeBook(in.Rest());
  if (!rows) return std::nullopt;
  part.rows = std::move(*rows);
  return part;
}

// Up wins when both bits are set. Down gives 0xFFFFFFFF, which a reader gets back as -1 by taking
// it as signed.
uint32_t Trend(const TickEntry& row, uint16_t up, uint16_t down) {
  if (row.Flags & up) return 1;
  return row.Flags & down ? static_cast<uint32_t>(-1) : 0;
}

// Midnight on New Year's Day stands for "no time of day", which no time zone may shift.
bool IsStartOfYear(ETime time) { return time == ETime::FromCalendar(time.GetDate().year, 1, 1); }

std::string TimeText(const TickEntry& row) {
  const ETime time = row.GetETime();
  ETime::Time clock = GetHMS(time.value());
  // A quote of the last 12 hours shows seconds, taken from the row; an older one shows its month
  // and day instead.
  if (time.value() >= ETime::Now().value() - 12 * ETime::kHour) {
    return Format("%02d:%02d:%02d", clock.hours, clock.minutes, row.Seconds);
  }
  if (IsStartOfYear(time)) clock = {};
  const ETime::Date date = GetYMD(time.value());
  return Format("%02d/%02d %02d:%02d", date.month, date.day, clock.hours, clock.minutes);
}

}  // namespace

bool OpLevelII::Init() {
  symbol_.ResolveLater();
  lookup_unsent_ = symbol_.index() == 0 && !client().IsLoggedOn();
  ChooseMode();
  return true;
}

std::weak_ordering OpLevelII::Compare(const OpBase& other) const {
  return request().expression() <=> other.request().expression();
}

void OpLevelII::OnReleased() {
  Subscriptions& subscriptions = client().subscriptions();
  if (level_ii_) {
    subscriptions.RemoveLevelIISubscriber(symbol_.index(), tag());
  } else {
    subscriptions.UnsubscribeOperator(symbol_.index(), tag());
  }
  ClearBook();
}

// The book is asked for at the next idle check, when the account's permissions are known.
void OpLevelII::OnLoggedOn(bool) {
  subscribe_pending_ = true;
  // Other books keep their rows until the first part of the new reply clears them.
  if (island_) {
    ClearBook();
    NotifySets(ILevelIISetSink::kBookChanged);
  }
  if (std::exchange(lookup_unsent_, false)) {
    symbol_.ResolveAgain();
    lookup_unsent_ = symbol_.index() == 0 && !client().IsLoggedOn();  // The connection may be gone again.
    if (symbol_.status() != SymbolStatus::kPending) OnLookupEnded();
  }
}

// The server sends the whole book again.
void OpLevelII::OnStreamRepaired() {
  subscribe_pending_ = true;
  client().QueueOperatorTick(tag());
}

void OpLevelII::OnSymbolResolved(std::string_view, uint32_t symbol_index, bool delayed) {
  symbol_.OnResolved(symbol_index, delayed);
  if (!request_pending_) Subscribe();
  OnLookupEnded();
}

void OpLevelII::OnLookupEnded() {
  ChooseMode();
  NotifySets(ILevelIISetSink::kLookupEnded);
}

void OpLevelII::CheckIdle(uint32_t now) {
  // May itself call Subscribe, which clears subscribe_pending_, so the next line does not send a
  // second request.
  CheckRebuild(now);
  if (subscribe_pending_) Subscribe();
}

void OpLevelII::Subscribe() {
  // Tested before the flag is cleared, so that the request stays due until the symbol is known.
  if (symbol_.index() == 0) return;
  // Whoever wants the book sent again must set subscribe_pending_ first; otherwise the sets are
  // merely told to look at the rows held.
  if (!std::exchange(subscribe_pending_, false)) return NotifySets(ILevelIISetSink::kBookChanged);
  // The permissions may be newer than the mode. Rows that are held keep theirs until the server replaces them.
  if (bids_.size() + asks_.size() == 0) ChooseMode();
  request_pending_ = true;
  client().requests().SendLevelIISubscription(symbol_.index(), tag(), level_ii_);
}

void OpLevelII::ChooseMode() {
  if (symbol_.index() == 0) return;
  const SymbolRegistry& symbols = client().symbols();
  island_ = symbols.GetExchangeCode(symbol_.index()) == kIslandExchange;
  level_ii_ = !island_ && symbols.GetSymbolPermission(symbol_.index()) == kLevelIIPermission;
}

bool OpLevelII::OnDataReceive(MessageType type, std::span<const uint8_t> data) {
  if (type != MessageType::kLevelII) {
    NotifySets(ILevelIISetSink::kLookupEnded);  // Deliberately: kind 0 also stands for any other message.
    return true;
  }
  request_pending_ = false;
  if (IsBookPart(data)) return OnBookPart(data);
  NotifySets(ILevelIISetSink::kNamesKnown);
  return true;
}

bool OpLevelII::OnBookPart(std::span<const uint8_t> message) {
  const std::optional<BookPart> part = ParseBookPart(ByteReader(message));
  if (!part) return false;
  // Quotes queued before this part came ahead of the new book, and ClearBook drops them too.
  if (part->first) {
    ClearBook();
    rebuilding_ = true;
  }
  last_part_at_ = Clock::Now();
  // The server's word replaces the mode that ChooseMode set, and decides whether names are asked
  // for.
  level_ii_ = part->by_participant;
  EnterRows(part->rows);
  if (level_ii_) AskForNames(part->rows);

  // Worked out before EndRebuild, which empties the queue: a closing part without a body still
  // changes the book when quotes were waiting.
  const bool changed = part->has_body || !queued_quotes_.empty();
  if (part->last) EndRebuild();
  if (changed) NotifySets(ILevelIISetSink::kBookChanged);
  return true;
}

// From the last to the first, so that of two rows of one participant the first holds.
void OpLevelII::EnterRows(std::span<const TickEntry> rows) {
  // In minutes, and signed so that a small server time gives a negative bound and does not wrap.
  // At server minute 100,000 the bound is 99,400: an island row of minute 99,399 is left out.
  const int64_t oldest_minute = int64_t{client().GetServerETime() / ETime::kMinute} - kIslandOrderLifeMinutes;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (!island_ || row->Time >= oldest_minute) UpdateEntry(*row);
  }
}

void OpLevelII::AskForNames(std::span<const TickEntry> rows) const {
  Requests& requests = client().requests();
  std::vector<uint16_t> codes;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const auto code = static_cast<uint16_t>(row->Exchange);
    if (requests.codes().NeedsAsking(code)) codes.push_back(code);
  }
  if (!codes.empty()) requests.SendLevelIIListRequest(tag(), codes);
}

// A first part without its last (one lost, or made up on the way) would otherwise hold the quotes back for good.
void OpLevelII::CheckRebuild(Millis now) {
  if (!rebuilding_ || !HasReached(now, last_part_at_ + kLongestPauseInBook)) return;
  // With the last part at 0 ms and nothing after it, a check at 10,000 asks again and one at
  // 20,000 gives up and enters the queued quotes.
  if (asked_again_) {
    EndRebuild();
    return NotifySets(ILevelIISetSink::kBookChanged);
  }
  asked_again_ = true;
  last_part_at_ = now;
  // Without this, Subscribe would only notify the sets and send nothing.
  subscribe_pending_ = true;
  Subscribe();
}

void OpLevelII::EndRebuild() {
  rebuilding_ = false;
  asked_again_ = false;
  // In the order of arrival, so the latest quote of a participant holds. Telling the sets is left
  // to the caller.
  for (const TickEntry& quote : std::exchange(queued_quotes_, {})) UpdateEntry(quote);
}

void OpLevelII::OnRealtimeTick(const TickEntry& tick) {
  if (!rebuilding_) {
    const RowUpdate update = UpdateEntry(tick);
    return NotifySets(ILevelIISetSink::kRowChanged, tick.Kind() == TickKind::kBid,
                      update.row.value_or(ILevelIISetSink::kNoRow), update.changes);
  }
  queued_quotes_.push_back(tick);
  // The pause is checked here too, so a busy stream need not wait for the idle check. The 65,535th
  // quote ends the rebuild.
  if (queued_quotes_.size() < kMaxQueuedQuotes) return CheckRebuild(Clock::Now());
  EndRebuild();
  NotifySets(ILevelIISetSink::kBookChanged);
}

RowUpdate OpLevelII::UpdateEntry(const TickEntry& quote) {
  if (quote.Kind() == TickKind::kBid) return bids_.Update(quote);
  if (quote.Kind() == TickKind::kAsk) return asks_.Update(quote);
  // A quote of another kind touches neither side and reports no row and no changes.
  return {};
}

void OpLevelII::ClearBook() {
  bids_.Clear();
  asks_.Clear();
  queued_quotes_.clear();
}

void OpLevelII::NotifySets(ILevelIISetSink::Kind kind, bool is_bid, uint32_t row, uint32_t changes) {
  TellSetsUnderLock([=](ILevelIISetSink& sink, LevelIISet* set) { sink.OnNotify(set, kind, is_bid, row, changes); });
}

OptionalText OpLevelII::GetTitle() const {
  const OptionalText name = symbol_.Name();
  if (!name || symbol_.index() == 0) return name;
  if (island_) return *name + " {Island Book}";
  return *name + (level_ii_ ? " {Level II}" : " {Regional}");
}

std::optional<uint32_t> OpLevelII::GetRowDWord(bool is_bid, int32_t row, int16_t field) const {
  const TickEntry* quote = side(is_bid).Row(row);
  if (!quote) return std::nullopt;
  switch (field) {
    case LevelIISet::kTime:
      return quote->GetETime().value();
    case LevelIISet::kPrice:
      return static_cast<uint32_t>(quote->Price);
    case LevelIISet::kSize:
      return quote->Size;
    case LevelIISet::kParticipant:
      return quote->Exchange;
    case LevelIISet::kPriceType:
      return quote->PriceType;
    case LevelIISet::kCondition:
      // Sign-extended: 0xFF becomes 0xFFFFFFFF, while 0x41 stays 65.
      return static_cast<uint32_t>(static_cast<int8_t>(quote->Indicator));
    case LevelIISet::kSizeTrend:
      return Trend(*quote, trend_flags::kSizeUp, trend_flags::kSizeDown);
    case LevelIISet::kPriceTrend:
      return Trend(*quote, trend_flags::kPriceUp, trend_flags::kPriceDown);
    default:
      return std::nullopt;
  }
}

OptionalText OpLevelII::GetRowString(bool is_bid, int32_t row, int16_t field) const {
  const TickEntry* quote = side(is_bid).Row(row);
  if (!quote) return std::nullopt;
  switch (field) {
    case LevelIISet::kTime:
      return TimeText(*quote);
    case LevelIISet::kPrice:
      return FormatPrice(quote->Price, quote->PriceType);
    case LevelIISet::kSize:
      return FormatPrice(static_cast<int32_t>(quote->Size), kPriceTypeThousands);
    case LevelIISet::kParticipant:
      return ParticipantText(quote->Exchange);
    case LevelIISet::kCondition:
      return std::string(1, static_cast<char>(quote->Indicator));
    default:
      return std::nullopt;
  }
}

std::string OpLevelII::ParticipantText(uint32_t participant) const {
  if (island_) return Format("%u", participant);
  if (!level_ii_) return client().symbols().GetMarketCenterName(symbol_.index(), static_cast<char>(participant));

  Requests& requests = client().requests();
  const auto code = static_cast<uint16_t>(participant);
  const std::optional<std::string> name = requests.codes().GetCodeTableEntry(code);
  // No entry means that the code was never asked for. This read sends the request and shows "?";
  // the name appears in a read after the answer.
  if (!name) {
    requests.SendLevelIIRequest(tag(), code);
  } else if (requests.codes().NeedsAsking(code)) {
    requests.SendLevelIIListRequest(tag(), std::span(&code, 1));  // The name in doubt shows until the answer.
  }
  return name && !name->empty() ? *name : "?";
}

}  // namespace velmora
