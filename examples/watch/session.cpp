#include "session.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "velmora/velmora_client.h"

namespace watch {
namespace {

constexpr std::chrono::seconds kPatience{20};
constexpr std::chrono::milliseconds kGlance{100};
constexpr int kStatusCouldNotConnect = 4;
constexpr int kWaitForSymbols = 1;

}  // namespace

Session::~Session() { pVelmoraClient->Shutdown(); }

void Session::Open(const std::function<void()>& each_glance) {
  if (options_.server.empty()) {
    std::fprintf(stderr,
                 "velmora-watch: looking for a router for %lld s: those that VelmoraClient.ini beside this program "
                 "names, one on this machine, and any that answers a broadcast on this network\n",
                 static_cast<long long>(kPatience.count()));
  } else {
    AddServer();
  }
  if (!pVelmoraClient->Connect(this)) throw std::runtime_error("the library could not start");
  for (const auto end = std::chrono::steady_clock::now() + kPatience;
       outcome_ == Outcome::kOpen && std::chrono::steady_clock::now() < end;) {
    concluded_.Wait(kGlance);
    each_glance();
  }
  if (outcome_ == Outcome::kRefused) throw std::runtime_error(pVelmoraClient->GetLogonResultString());
  if (outcome_ != Outcome::kReady) {
    throw std::runtime_error(options_.server.empty() ? "no server answered; name one with --server"
                                                     : "cannot reach " + options_.server);
  }
  pVelmoraClient->SetUserMode(kWaitForSymbols);
}

void Session::AddServer() {
  velmora::AddServerBlock server{};
  options_.server.copy(server.host, sizeof server.host - 1);
  pVelmoraClient->SetParam(velmora::kParamAddServer, reinterpret_cast<uintptr_t>(&server));
  if (!server.added && !server.already_known) throw std::runtime_error("unknown server " + options_.server);
}

// Only the first outcome counts.
void Session::Conclude(Outcome outcome) {
  Outcome open = Outcome::kOpen;
  outcome_.compare_exchange_strong(open, outcome);
  concluded_.Raise();
}

void Session::OnNeedLogon(char*, char*) {
  if (outcome_ != Outcome::kRefused) pVelmoraClient->SendLogon(options_.user.c_str(), options_.password.c_str());
}

void Session::OnLogonResult(signed char result) {
  if (result != velmora::kLogonSuccessful) Conclude(Outcome::kRefused);
}

void Session::OnStatusText(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  const bool only_server_failed =
      !options_.server.empty() && pVelmoraClient->GetConnectionStatus() == kStatusCouldNotConnect;
  if (only_server_failed) Conclude(Outcome::kUnreachable);
}

}  // namespace watch
