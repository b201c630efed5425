#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "connection/message_type.h"
#include "platform/tcp_socket.h"
#include "router/market.h"
#include "router/market_session.h"

namespace velmora::router {

// Serves a market on loopback to any number of clients, each on a thread of its own. The market stands still until it
// is told to advance. Any thread may call any method.
class MarketRouter {
 public:
  // Port 0 takes a free one. Throws std::runtime_error when it cannot listen.
  explicit MarketRouter(Market market, uint16_t port = 0);
  ~MarketRouter();

  // "127.0.0.1:port"
  std::string address() const;

  // Lets the market trade, and sends every client the ticks that it follows.
  void Advance(uint32_t seconds);
  // Closes every connection. Its client hears nothing more until it has logged on again.
  void DropLinks();
  // The same, in the middle of a frame.
  void CutLinks();
  // Sends every client the first full record of each stream that it follows once more, unchanged.
  void ResendFirstRecords();
  // Neither answers nor trades for so long, and returns afterwards.
  void FallSilent(std::chrono::milliseconds duration);
  // For so long from now, mixes forged frames (see Forger) into what every client gets, about 800 a second. The first
  // session to forge draws them by `seed`, the next by seed + 1, and so on.
  void Forge(std::chrono::milliseconds duration, uint32_t seed = 1);

  // On: every client from now on gets the answer to a snapshot request for several chunks in one reply for each.
  void AnswerSnapshotsByChunk(bool on);

  // A copy of the record of a stock, which must exist.
  Stock RecordOf(std::string_view symbol) const;
  // How many history or snapshot requests for the stock all clients have sent so far.
  uint32_t RequestsFor(MessageType type, std::string_view symbol) const;
  // While on, each client's operators have their history requests answered in pairs, the second first. Turned off,
  // what is held is answered.
  void ReverseHistoryAnswers(bool on);

 private:
  void AcceptClients();
  void Serve(TcpSocket socket);
  bool Forging() const { return std::chrono::steady_clock::now() < forge_until_; }
  // False when the connection is to be closed.
  bool ForgeFor(MarketSession& session);

  TcpListener listener_;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;  // Held while a session answers, so that no tick falls between a reply and its stream.
  Market market_;
  SessionLog log_;
  std::set<MarketSession*> sessions_;
  std::chrono::steady_clock::time_point forge_until_;
  uint32_t forge_seed_ = 0;  // For the next session that begins to forge.
  bool snapshots_by_chunk_ = false;
  std::future<void> acceptor_;
};

}  // namespace velmora::router
