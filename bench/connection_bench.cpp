// How fast messages get from a loopback socket, through the ring, to a handler.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "connection/router_connection.h"
#include "figures.h"
#include "router/scripted_router.h"
#include "support/fake_network.h"

namespace velmora {
namespace {

using std::chrono::steady_clock;

constexpr size_t kMessageSize = 24;
const router::Message kMessage(kMessageSize, 200);

// Notes the moment at which the awaited number of messages has been handled.
class Arrivals {
 public:
  // fetch_sub returns the count before the subtraction, so the call that sees 1 is the last one
  // awaited: with three messages the calls see 3, 2 and 1. The time is noted before the event is
  // set, because Time reads it as soon as Wait returns.
  void Count() {
    if (left_.fetch_sub(1, std::memory_order_relaxed) != 1) return;
    last_ = steady_clock::now();
    done_.Set();
  }

  // The seconds from calling `send` to the arrival of its last message.
  double Time(size_t messages, const std::function<void()>& send) {
    // The count must be in place before anything is sent, or an early arrival would be lost. One
    // measurement at a time may use this object, since they would share the count and the event.
    left_ = messages;
    const auto start = steady_clock::now();
    send();
    done_.Wait();
    return std::chrono::duration<double>(last_ - start).count();
  }

 private:
  std::atomic<size_t> left_{0};
  steady_clock::time_point last_;
  Event done_;
};

class CountingConnection final : public RouterConnection {
 public:
  CountingConnection(Endpoint server, Arrivals& arrivals) : arrivals_(arrivals) {
    StartWithServer(server.address.ToString(), server.port);
  }
  // The connection must stop here, while this class still exists: once this destructor has
  // finished, a late message could no longer reach the OnMessage above.
  ~CountingConnection() override { ShutdownAndJoin(); }

 private:
  bool OnMessage(std::span<const uint8_t>) override {
    arrivals_.Count();
    return true;
  }

  Arrivals& arrivals_;
};

// The least that any client with two threads must do: one reads the socket and wakes the other.
class BareReader {
 public:
  BareReader(Endpoint server, Arrivals& arrivals) : arrivals_(arrivals) {
    if (socket_.BeginConnect(server) != SocketError::kNone) throw router::ScriptError("The bare reader cannot connect");
    reader_ = std::jthread([this](const std::stop_token& stop) { Read(stop); });
    handler_ = std::jthread([this] { Handle(); });
  }

 private:
  void Read(const std::stop_token& stop) {
    uint8_t buffer[256];
    while (!stop.stop_requested()) {
      // The timeout lets the loop look at the stop request even when the socket stays quiet.
      if (socket_.Poll({.read = true}, 100).read && socket_.Receive(buffer).size > 0) Signal(has_message_);
    }
    Signal(ended_);
  }

  void Signal(bool& flag) {
    {
      // The flag changes under the lock that Handle holds from its test to its wait, so a signal
      // cannot slip in between the two and be missed.
      const std::lock_guard lock(mutex_);
      flag = true;
    }
    changed_.notify_one();
  }

  void Handle() {
    std::unique_lock lock(mutex_);
    while (!ended_) {
      // Clearing the flag as it is read makes a spurious wake-up harmless. Two messages that
      // arrive before the handler wakes would count as one, so this reader suits only senders that
      // wait for each message to arrive, as LatencyVsBare does.
      if (std::exchange(has_message_, false)) arrivals_.Count();
      changed_.wait(lock);
    }
  }

  Arrivals& arrivals_;
  TcpSocket socket_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool has_message_ = false;
  bool ended_ = false;
  // The order of these two matters. Members are destroyed last to first, so the reader is stopped
  // and joined first, and on its way out it sets ended_ and wakes the handler. The other way
  // round, joining the handler would wait forever, as Handle takes no notice of a stop request.
  std::jthread handler_;
  std::jthread reader_;
};

double FramesPerSecond(router::ScriptedRouter& router, Arrivals& arrivals) {
  // A run sends 2,000 batches of 2,000 frames, 4,000,000 in all. Joining frames into one buffer
  // keeps the sender's share of the cost per message small.
  constexpr size_t kFramesPerBatch = 2000;
  constexpr size_t kBatches = 2000;
  const auto frame = router::Frame(kMessage);
  std::vector<uint8_t> batch;
  for (size_t i = 0; i < kFramesPerBatch; ++i) batch.insert(batch.end(), frame.begin(), frame.end());
  const auto flood = [&] {
    for (size_t i = 0; i < kBatches; ++i) router.SendBytes(batch);
  };
  // The result of Time is dropped: BestSecondsFor times the same span, since Time returns only
  // after the last arrival.
  return kFramesPerBatch * kBatches / BestSecondsFor([&] { arrivals.Time(kFramesPerBatch * kBatches, flood); });
}

// Takes a copy because it sorts. The list must not be empty; for an even count this is the upper
// of the two middle values, such as element 2,500 of 5,000.
double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// The two take turns, so that whatever else the machine does hits both alike.
double LatencyVsBare(router::ScriptedRouter& router, Arrivals& arrivals) {
  constexpr int kRounds = 5000;
  router::ScriptedRouter bare_router;
  BareReader bare_reader(bare_router.endpoint(), arrivals);
  std::vector<double> ours;
  std::vector<double> bare;
  for (int round = 0; round < kRounds; ++round) {
    // Both sides can share one Arrivals because each message has arrived before the next is sent.
    ours.push_back(arrivals.Time(1, [&] { router.Send(kMessage); }));
    bare.push_back(arrivals.Time(1, [&] { bare_router.Send(kMessage); }));
  }
  return Median(ours) / Median(bare);
}

}  // namespace
}  // namespace velmora

int main() {
  using namespace velmora;
  LoopbackGate loopback_only;
  FakeResolver no_real_name_service;
  router::ScriptedRouter router;
  // Declared before the connection, which counts into it until its own destructor has joined.
  Arrivals arrivals;
  CountingConnection connection(router.endpoint(), arrivals);
  PrintFigure("frames_per_second", FramesPerSecond(router, arrivals));
  PrintFigure("latency_vs_bare", LatencyVsBare(router, arrivals));
}
