#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection/message_type.h"
#include "router/forger.h"
#include "router/market.h"
#include "router/peer.h"
#include "router/tick_sender.h"

namespace velmora::router {

// What the clients of a market have asked, and how they are to be answered. Shared by all sessions.
struct SessionLog {
  std::map<std::pair<MessageType, std::string>, uint32_t> requests;  // By type and symbol.
  // Each history request of an operator is held until the next comes, which is answered first.
  bool reverses_history = false;
};

// What a market tells one client. Every user is accepted and may see everything. It has no lock.
class MarketSession {
 public:
  MarketSession(const Market& market, SessionLog& log, Peer& peer) : market_(market), log_(log), peer_(peer) {}

  // Ignores what it does not understand. False when the connection is to be closed.
  [[nodiscard]] bool Answer(const Message& request);
  // Sends what the client follows of the market's last second, and every few seconds a check of each record.
  void OnMarketStep();
  // Sends the first full record of each stream once more, as a router that has lost its place would.
  void ResendFirstRecords();
  // Nothing may be sent afterwards.
  void SendHalfAFrame();
  // From now on, notes what it sends, so that it can forge frames like them.
  void BeginForging(uint32_t seed) { forger_.emplace(seed); }
  bool forging() const { return forger_.has_value(); }
  // Sends so many forged frames, once it has begun to forge. False when the connection is to be closed.
  [[nodiscard]] bool Forge(size_t count);
  // On: answers a snapshot request for several chunks in one reply for each.
  void AnswerSnapshotsByChunk(bool on) { snapshots_by_chunk_ = on; }
  // Answers the history requests that it holds, once answers are no longer reversed.
  void AnswerHeldHistory();

 private:
  void Dispatch(const Message& request);
  void AnswerFile(const Message& message);
  void AnswerSymbol(const Message& message);
  void AnswerHistory(const Message& request);
  void AnswerHistoryNow(const Message& request);
  void AnswerDays(const Message& message);
  void AnswerTicks(const Message& message);
  void AnswerSnapshot(const Message& message);
  void AnswerBook(const Message& message);
  void AnswerParticipantNames(const Message& message);
  void AnswerSymbolList(const Message& message);
  void AnswerTopList(const Message& message);
  void Unsubscribe(const Message& message);

  // The stock that a request names by id or else by stored text. Fills the id in.
  const Stock* Resolve(uint32_t& server_id, std::string_view stored_text) const;
  void Subscribe(SubscriptionKind stream, const Stock& stock);
  void Send(const Message& message);
  // Without showing it to the forger.
  void Queue(const Message& message);
  void SendUnlessEmpty(const Message& message);
  void Send(const std::vector<Message>& messages);
  bool Flush();

  const Market& market_;
  SessionLog& log_;
  Peer& peer_;
  std::map<uint32_t, Message> held_history_;  // By tag.
  std::vector<uint8_t> unsent_;
  std::map<std::pair<SubscriptionKind, uint32_t>, TickSender> streams_;  // By stream and server id.
  std::optional<Forger> forger_;
  bool follows_top_list_ = false;
  bool snapshots_by_chunk_ = false;
  uint32_t steps_ = 0;
};

}  // namespace velmora::router
