/*
 * Answers one client's requests from the market and keeps its streams supplied. Answer passes a
 * request to Dispatch, whose handlers parse it, look up the stock with Resolve, send the reply
 * and, where the client is to follow the stock, call Subscribe; OnMarketStep then sends the new
 * ticks of each stream. Messages are framed into unsent_ and leave only with Flush, so a method
 * called from outside that sends must end with it. The market and the log are shared with other
 * sessions, and the router calls in under its lock.
 */
#include "router/market_session.h"

#include <algorithm>
#include <functional>
#include <string>

#include "connection/message_type.h"
#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "router/book_messages.h"
#include "router/client_messages.h"
#include "router/history_messages.h"
#include "router/list_messages.h"
#include "router/session_messages.h"
#include "router/snapshot_messages.h"

namespace velmora::router {
namespace {

constexpr size_t kPermissionWords = 16;
constexpr uint8_t kMostActiveSlot = 0;
constexpr char kIndustryCodes[] = "100,Goods\n110,Widgets\n";
constexpr uint32_t kSecondsBetweenChecks = 5;

std::string StoredTextOf(const Stock& stock) { return static_cast<char>(Listing().exchange) + stock.symbol; }

// "ABC" for itself, for "NYSE:ABC" and for a stored text with or without its mark.
std::string_view BareSymbol(std::string_view text) {
  // The result is a view into the text given, so it must not outlive it. The '~' goes first
  // because the exchange's character is looked for behind it.
  if (text.starts_with('~')) text.remove_prefix(1);
  if (text.starts_with(static_cast<char>(Listing().exchange))) return text.substr(1);
  return StartsWithIgnoreCase(text, "NYSE:") ? text.substr(text.find(':') + 1) : text;
}

// Live stocks trade around the clock. The others keep the client's default, Monday to Friday.
std::string MarketHours(const Market& market) {
  std::string text = "=18010101{127[0:00,24:00,1]}\n:";
  for (const Stock& stock : market.stocks()) {
    if (stock.IsLive()) text += Format("NYSE:%s\n", stock.symbol);
  }
  return text;
}

Message EmptyServerList() {
  constexpr uint16_t kEntrySize = 10;
  return ByteWriter().U8(ToByte(MessageType::kServerList)).U8(0).U16(0).U16(kEntrySize).Take();
}

DaySummary SummaryOf(const Stock& stock) {
  using namespace summary_slots;
  const TradingDay& today = stock.days.back();
  DaySummary summary{.day = today.day};
  const auto set = [&](Slot slot, auto value) {
    if (const std::optional present = value) summary.slots[slot] = static_cast<uint32_t>(*present);
  };
  set(kOpen, today.open);
  set(kHigh, today.high);
  set(kLow, today.low);
  set(kLast, today.close);
  set(kVolume, today.volume);
  if (stock.days.size() > 1) set(kPreviousClose, stock.days[stock.days.size() - 2].close);
  if (stock.IsLive()) set(kLastSize, stock.ticks.back().Size);
  // Quotes come oldest first, so later ones overwrite earlier ones: what remains is the newest bid
  // and ask, not the highest bid or the lowest ask.
  for (const TickEntry& quote : stock.Quotes()) {
    const bool is_bid = quote.Kind() == TickKind::kBid;
    set(is_bid ? kBid : kAsk, quote.Price);
    set(is_bid ? kBidSize : kAskSize, quote.Size);
  }
  return summary;
}

Message MostActive(const Market& market) {
  std::vector<const Stock*> stocks;
  for (const Stock& stock : market.stocks()) {
    if (stock.Trades()) stocks.push_back(&stock);
  }
  std::ranges::sort(stocks, std::greater(), [](const Stock* stock) { return stock->days.back().volume; });
  std::vector<std::vector<std::string>> rows;
  for (const Stock* stock : stocks) {
    const TradingDay& today = stock->days.back();
    rows.push_back({StoredTextOf(*stock), FormatFixed(*today.close / 100.0, 2), "", std::to_string(*today.volume)});
  }
  return TopListTable(kMostActiveSlot, market.now(), rows);
}

}  // namespace

// False ends the connection, after a logoff or when Flush returns it. An empty message is dealt
// with first, since the type is read from the first byte.
bool MarketSession::Answer(const Message& request) {
  if (request.empty()) return true;
  if (MessageType{request[0]} == MessageType::kLogoff) return false;
  Dispatch(request);
  return Flush();
}

void MarketSession::OnMarketStep() {
  const bool checks_records = ++steps_ % kSecondsBetweenChecks == 0;
  for (auto& [key, sender] : streams_) {
    const auto [stream, server_id] = key;
    // Ticks alone never begin a new day in a snapshot or in daily bars.
    if (market_.DayHasJustBegun() && stream == SubscriptionKind::kRealtime) {
      // Goes out ahead of the new day's ticks and names the day that has ended: at midnight on the
      // 8th, the 7th.
      Send(DailyChangeNotice(server_id, ETime(market_.now().value() - ETime::kDay)));
    }
    // Takes exactly the ticks of this step. That holds because Subscribe admits only stocks that
    // trade, and each of them gains three per step.
    for (const TickEntry& tick : std::span(market_.Find(server_id)->ticks).last(Market::kTicksPerSecond)) {
      if (stream != SubscriptionKind::kLevelII || !tick.IsTrade()) Send(sender.Encode(tick));
    }
    if (checks_records) SendUnlessEmpty(sender.Check());
  }
  if (follows_top_list_) Send(MostActive(market_));
  Flush();
}

void MarketSession::ResendFirstRecords() {
  for (const auto& [key, sender] : streams_) SendUnlessEmpty(sender.first_full_record());
  Flush();
}

void MarketSession::SendHalfAFrame() {
  Send(MostActive(market_));
  // unsent_ is empty between calls, so these bytes are one frame, and half of them breaks off
  // inside it. Nothing may be sent afterwards, or the client would take it for the rest of that
  // frame.
  unsent_.resize(unsent_.size() / 2);
  Flush();
}

bool MarketSession::Forge(size_t count) {
  if (!forger_) return true;
  // Queued without Send, so that the forger is not told of its own frames as if they were real.
  for (const Message& forged : forger_->Forge(count)) Queue(forged);
  return Flush();
}

void MarketSession::Dispatch(const Message& request) {
  switch (MessageType{request[0]}) {
    case MessageType::kLogon:
      return Send(LogonAnswer(LogonResult::kAccepted));
    case MessageType::kPermissions:
      return Send(PermissionsAnswer(std::vector<uint32_t>(kPermissionWords, 0xFFFFFFFF)));
    case MessageType::kEcho:
      if (IsLinkEcho(request)) Send(request);
      return;
    case MessageType::kServerTime:
      return Send(ServerTimeAnswer(market_.now()));
    case MessageType::kServerList:
      return Send(EmptyServerList());
    case MessageType::kFileRequest:
      return AnswerFile(request);
    case MessageType::kSymbolIds:
      return AnswerSymbol(request);
    case MessageType::kHistory:
      return AnswerHistory(request);
    case MessageType::kSnapshot:
      return AnswerSnapshot(request);
    case MessageType::kLevelII:
      // Two kinds of request share this type. Both handlers look at it, and each leaves alone what
      // its parser does not accept.
      AnswerBook(request);
      return AnswerParticipantNames(request);
    case MessageType::kSymbolList:
      return AnswerSymbolList(request);
    case MessageType::kTopList:
      return AnswerTopList(request);
    case MessageType::kTopic:
      return Send(TopicNotice());
    case MessageType::kUnsubscribe:
      return Unsubscribe(request);
    default:
      return;
  }
}

void MarketSession::AnswerFile(const Message& message) {
  const auto request = ParseFileRequest(message);
  if (!request) return;
  std::string contents;
  if (request->name == "MktHours.inf") contents = MarketHours(market_);
  if (request->name == "IndCodes.inf") contents = kIndustryCodes;
  // Any other name is answered with an empty file, not with silence.
  Send(WholeFile(request->name, contents));
}

void MarketSession::AnswerSymbol(const Message& message) {
  const auto asked = ParseSymbolRequest(message);
  if (!asked) return;
  Listing listing;
  if (const Stock* stock = market_.Find(BareSymbol(*asked))) {
    listing.symbol = stock->symbol;
    listing.server_id = stock->server_id;
    listing.name = stock->name;
  }
  // An unknown symbol is answered too, with the listing's defaults.
  Send(SymbolAnswer(*asked, listing));
}

void MarketSession::AnswerHistory(const Message& request) {
  const auto asked = ParseTraceRequest(request);
  if (!asked) return;
  uint32_t server_id = asked->server_id;
  if (const Stock* stock = Resolve(server_id, asked->stored_text))
    ++log_.requests[{MessageType::kHistory, stock->symbol}];
  if (!log_.reverses_history) return AnswerHistoryNow(request);
  // Requests are paired by tag. The first is held; when a second with that tag comes, it is
  // answered before the first and the pair is forgotten, so a third is held again.
  const auto held = held_history_.find(asked->tag);
  if (held == held_history_.end()) {
    held_history_.emplace(asked->tag, request);
    return;
  }
  const Message first = std::move(held->second);
  held_history_.erase(held);
  AnswerHistoryNow(request);
  AnswerHistoryNow(first);
}

void MarketSession::AnswerHeldHistory() {
  if (log_.reverses_history) return;
  for (const auto& [tag, request] : std::exchange(held_history_, {})) AnswerHistoryNow(request);
  Flush();
}

void MarketSession::AnswerHistoryNow(const Message& request) {
  // Both handlers see the request, as daily bars and ticks have parsers of their own; AnswerTicks
  // steps back from daily arrays, so that they are not answered twice.
  AnswerDays(request);
  AnswerTicks(request);
}

void MarketSession::AnswerDays(const Message& message) {
  auto request = ParseDailyRequest(message);
  if (!request) return;
  const Stock* stock = Resolve(request->server_id, request->stored_text);
  // Resolve has put the stock's id into the request. For an unknown stock the answer still goes
  // out, with no days.
  Send(DailyAnswer(*request, stock ? stock->days : std::span<const TradingDay>()));
}

void MarketSession::AnswerTicks(const Message& message) {
  auto request = ParseTraceRequest(message);
  if (!request || request->kind == HistoryKind::kDailyArrays) return;
  const Stock* stock = Resolve(request->server_id, request->stored_text);
  Send(TraceAnswer(*request, stock ? stock->ticks : std::span<const TickEntry>()));
  // An end left at its default asks for what follows as well, so the stream begins; with an end
  // set, the history is all.
  if (stock && request->to == ETime()) Subscribe(TickStream(request->delayed), *stock);
}

void MarketSession::AnswerSnapshot(const Message& message) {
  auto request = ParseSnapshotRequest(message);
  const Stock* stock = request ? Resolve(request->server_id, request->symbol) : nullptr;
  if (!stock) return;
  ++log_.requests[{MessageType::kSnapshot, stock->symbol}];
  if (snapshots_by_chunk_) {
    Send(SnapshotAnswerByChunk(*request, SummaryOf(*stock)));
  } else {
    Send(SnapshotAnswer(*request, SummaryOf(*stock)));
  }
  Subscribe(TickStream(request->delayed), *stock);
}

void MarketSession::AnswerBook(const Message& message) {
  auto request = ParseBookRequest(message);
  const Stock* stock = request ? Resolve(request->server_id, request->stored_text) : nullptr;
  if (!stock) return;
  Send(BookAnswer(*request, BookPart::kFirst, stock->Quotes()));
  Send(BookAnswer(*request, BookPart::kLast));
  Subscribe(request->by_participant ? SubscriptionKind::kLevelII : SubscriptionKind::kRealtime, *stock);
}

void MarketSession::AnswerParticipantNames(const Message& message) {
  const auto request = ParseParticipantNamesRequest(message);
  if (!request) return;
  std::map<uint16_t, std::string> names;
  // Code 78 is 4E in hexadecimal and gives "MM4E"; 10 gives "MM0A".
  for (const uint16_t code : request->codes) names[code] = Format("MM%02X", code);
  Send(ParticipantNamesAnswer(request->tag, names));
}

// No stock has options, and all but the quiet one are of one industry.
void MarketSession::AnswerSymbolList(const Message& message) {
  const auto request = ParseSymbolListRequest(message);
  if (!request) return;
  if (request->kind == SymbolListRequest::kIndustry) {
    std::vector<std::string> stored_texts;
    for (const Stock& stock : market_.stocks()) {
      if (!stock.quiet) stored_texts.push_back(StoredTextOf(stock));
    }
    Send(SymbolListPart(*request, stored_texts));
  }
  // Sent whatever the kind, so a request that is not for an industry gets the end alone.
  Send(SymbolListEnd(*request));
}

void MarketSession::AnswerTopList(const Message& message) {
  const auto request = ParseTopListRequest(message);
  if (!request) return;
  if (request->slot == kMostActiveSlot) {
    // Binding sends the table at once and again after each step; a request without it stops that.
    follows_top_list_ = request->bind;
    if (request->bind) Send(MostActive(market_));
  } else if (request->slot == kTopListNamesSlot && request->bind) {
    Send(TopListTable(kTopListNamesSlot, market_.now(), {{"MostActive"}}));
  }
}

void MarketSession::Unsubscribe(const Message& message) {
  ByteReader in(message);
  in.Skip(1);
  const SubscriptionKind stream{in.U8()};
  const uint32_t server_id = in.U32();
  if (in.ok()) streams_.erase({stream, server_id});
}

// An id other than 0 decides, and the text counts only without one. When the stock is found, its
// id is written back to the caller, so that a request made by text can be answered with the id.
const Stock* MarketSession::Resolve(uint32_t& server_id, std::string_view stored_text) const {
  const Stock* stock = server_id != 0 ? market_.Find(server_id) : market_.Find(BareSymbol(stored_text));
  if (stock) server_id = stock->server_id;
  return stock;
}

void MarketSession::Subscribe(SubscriptionKind stream, const Stock& stock) {
  // A stream that exists keeps its sender and that sender's state, so asking twice neither
  // restarts nor doubles it. Stocks that do not trade get none, on which OnMarketStep relies.
  if (stock.Trades()) streams_.try_emplace({stream, stock.server_id}, stream, stock.server_id);
}

void MarketSession::Send(const Message& message) {
  if (forger_) forger_->Note(message);
  Queue(message);
}

void MarketSession::Queue(const Message& message) {
  const std::vector<uint8_t> frame = Frame(message);
  unsent_.insert(unsent_.end(), frame.begin(), frame.end());
}

void MarketSession::SendUnlessEmpty(const Message& message) {
  if (!message.empty()) Send(message);
}

void MarketSession::Send(const std::vector<Message>& messages) {
  for (const Message& message : messages) Send(message);
}

// The buffer is emptied whether or not the sending succeeds, so no bytes are handed over twice.
bool MarketSession::Flush() { return peer_.SendBytes(std::exchange(unsent_, {})); }

}  // namespace velmora::router
