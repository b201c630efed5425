// last-close [HOST:PORT]: prints the latest close of ABC, from the router named, or else from one that
// VelmoraClient.ini names or that runs on this machine.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "velmora/trecord_set.h"
#include "velmora/velmora_client.h"

using namespace velmora;
using namespace std::chrono_literals;

// Counts what the library's threads report, so that the main thread can wait for it.
class Signal {
 public:
  void Raise() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
    raised_.notify_all();
  }
  // Takes one report, waiting for it up to `patience`.
  bool TakeWithin(std::chrono::seconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!raised_.wait_for(lock, patience, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable raised_;
  int count_ = 0;
};

struct Host final : EConnectStatus, ITRecSetSink {
  void OnNeedLogon(char*, char*) override { pVelmoraClient->SendLogon("alice", "secret"); }
  void OnLogonResult(signed char) override {}
  void OnDisconnected() override {}
  void OnStatusText(const char* text) override { std::fprintf(stderr, "%s\n", text); }
  void OnReady() override { ready.Raise(); }
  void OnNotify(TRecordSet*, Kind kind, int32_t, int32_t) override {
    if (kind == kComplete) complete.Raise();
  }

  Signal ready, complete;
};

int main(int argc, char** argv) {
  if (argc > 1) {
    AddServerBlock server{};
    std::snprintf(server.host, sizeof server.host, "%s", argv[1]);
    pVelmoraClient->SetParam(kParamAddServer, reinterpret_cast<uintptr_t>(&server));
  }
  Host host;
  const bool ready = pVelmoraClient->Connect(&host) && host.ready.TakeWithin(10s);
  TRecordSet* bars = ready ? pVelmoraClient->CreateTRecordSet("ABC,5") : nullptr;
  double close = 0;
  bool found = false;
  if (bars) {
    bars->SetSink(&host);
    bars->Init(10, 0);
    int32_t first, last;
    while (!found && host.complete.TakeWithin(10s) && bars->GetRecRange(&first, &last) > 0) {
      while (!found && last >= first) found = bars->GetRecDouble(last--, bars->GetFieldIx("Close"), &close);
    }
  }
  if (found) std::printf("ABC %.2f\n", close);
  pVelmoraClient->DeleteTRecordSet(bars);
  pVelmoraClient->Shutdown();
  return found ? 0 : 1;
}
