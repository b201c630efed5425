/*
 * Runs the market and its clients on several threads. One thread accepts connections and starts
 * another for each, which receives requests, lets its session answer and, while Forge's time
 * lasts, mixes in forged frames. One mutex guards the market, the log, the settings and the set of
 * sessions; a client's thread lets go of it while it waits for input. Membership of the set keeps
 * a session going: the methods that close links empty it, and the threads notice on their next
 * pass.
 */
#include "router/market_router.h"

#include <chrono>
#include <list>
#include <stdexcept>
#include <thread>

#include "foundation/text.h"
#include "router/market_session.h"

namespace velmora::router {
namespace {

// How long a thread waits before it looks whether it is still wanted.
constexpr uint32_t kPollMs = 20;
constexpr size_t kForgedPerPoll = 16;

bool HasEnded(const std::future<void>& thread) {
  return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

MarketRouter::MarketRouter(Market market, uint16_t port) : market_(std::move(market)) {
  if (const SocketError error = listener_.Listen({kLocalHost, port}); error != SocketError::kNone) {
    throw std::runtime_error(Format("cannot listen on port %u (error %d)", port, error));
  }
  acceptor_ = std::async(std::launch::async, [this] { AcceptClients(); });
}

MarketRouter::~MarketRouter() {
  // The wait covers the clients too: AcceptClients holds their futures, and the destructor of a
  // future from std::async waits for its thread. Afterwards none of these threads uses the members
  // any more.
  stopping_ = true;
  acceptor_.wait();
}

std::string MarketRouter::address() const { return Format("%s:%u", kLocalHost.ToString(), listener_.local().port); }

void MarketRouter::Advance(uint32_t seconds) {
  for (uint32_t i = 0; i < seconds; ++i) {
    const std::lock_guard lock(mutex_);
    market_.Step();
    for (MarketSession* session : sessions_) session->OnMarketStep();
  }
}

void MarketRouter::DropLinks() {
  const std::lock_guard lock(mutex_);
  sessions_.clear();
}

void MarketRouter::CutLinks() {
  const std::lock_guard lock(mutex_);
  for (MarketSession* session : sessions_) session->SendHalfAFrame();
  sessions_.clear();
}

void MarketRouter::ResendFirstRecords() {
  const std::lock_guard lock(mutex_);
  for (MarketSession* session : sessions_) session->ResendFirstRecords();
}

void MarketRouter::FallSilent(std::chrono::milliseconds duration) {
  // Sleeping with the lock held is what makes the silence, as Advance and every client's thread
  // need it to go on.
  const std::lock_guard lock(mutex_);
  std::this_thread::sleep_for(duration);
}

void MarketRouter::Forge(std::chrono::milliseconds duration, uint32_t seed) {
  const std::lock_guard lock(mutex_);
  forge_until_ = std::chrono::steady_clock::now() + duration;
  forge_seed_ = seed;
}

void MarketRouter::AnswerSnapshotsByChunk(bool on) {
  const std::lock_guard lock(mutex_);
  snapshots_by_chunk_ = on;
  for (MarketSession* session : sessions_) session->AnswerSnapshotsByChunk(on);
}

Stock MarketRouter::RecordOf(std::string_view symbol) const {
  const std::lock_guard lock(mutex_);
  return *market_.Find(symbol);
}

uint32_t MarketRouter::RequestsFor(MessageType type, std::string_view symbol) const {
  const std::lock_guard lock(mutex_);
  const auto found = log_.requests.find({type, std::string(symbol)});
  return found == log_.requests.end() ? 0 : found->second;
}

void MarketRouter::ReverseHistoryAnswers(bool on) {
  const std::lock_guard lock(mutex_);
  // Set before the loop, because AnswerHeldHistory does nothing while it is on.
  log_.reverses_history = on;
  for (MarketSession* session : sessions_) session->AnswerHeldHistory();
}

void MarketRouter::AcceptClients() {
  std::list<std::future<void>> clients;
  while (!stopping_) {
    if (auto socket = listener_.Accept(kPollMs)) {
      clients.push_back(std::async(std::launch::async, &MarketRouter::Serve, this, std::move(*socket)));
    }
    clients.remove_if(HasEnded);
  }
}

void MarketRouter::Serve(TcpSocket socket) {
  Peer peer(std::move(socket));
  MarketSession session(market_, log_, peer);
  std::unique_lock lock(mutex_);
  session.AnswerSnapshotsByChunk(snapshots_by_chunk_);
  sessions_.insert(&session);
  while (!stopping_ && !peer.HasEnded()) {
    lock.unlock();
    const auto message = peer.Receive(std::chrono::milliseconds(kPollMs));
    lock.lock();
    // The links may have been dropped while the lock was free, so the set is asked before anything
    // is answered.
    if (!sessions_.contains(&session) || (message && !session.Answer(*message))) break;
    if (Forging() && !ForgeFor(session)) break;
  }
  // Done under the lock and before the session is destroyed, so that Advance does not meet a
  // dangling pointer.
  sessions_.erase(&session);
}

bool MarketRouter::ForgeFor(MarketSession& session) {
  if (!session.forging()) session.BeginForging(forge_seed_++);
  return session.Forge(kForgedPerPoll);
}

}  // namespace velmora::router
