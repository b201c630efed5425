#include "library/session.h"

#include <atomic>
#include <exception>
#include <memory>

#include "library/operator_table.h"
#include "operators/framework/op_manager.h"
#include "platform/process.h"
#include "platform/thread.h"

namespace velmora {
namespace {

constinit std::atomic<Session*> current_session = nullptr;

std::unique_ptr<OperatorPort> MakeOpManager(ClientCore& client) {
  return std::make_unique<OpManager>(client, CreateOperator);
}

// A session whose threads cannot be brought to an end is left alive rather than destroyed under them.
void End(Session* session) {
  ClientCore& client = session->client();
  // A host that has not called Shutdown may have destroyed its status object by now.
  client.notifier().ForgetHost();

  if (WereThreadsKilled()) {
    // They may have died holding any lock.
    if (!client.IsRunning()) client.SaveLocalDataFiles();
    return;
  }
  client.Disconnect();
  if (!client.IsRunning()) delete session;
}

// Built as the library loads, ahead of the host's own static objects, and so destroyed after them: their destructors
// may still delete sets and shut down. The allocator and the global tables outlast it.
class SessionLifetime {
 public:
  SessionLifetime() {
    try {
      current_session = new Session;
    } catch (const std::exception&) {
      // The library loads all the same, and every call on it fails.
    }
  }

  ~SessionLifetime() {
    try {
      if (Session* session = current_session.exchange(nullptr)) End(session);
    } catch (const std::exception&) {
      // Nobody is left to tell.
    }
  }
};

const SessionLifetime session_lifetime;

}  // namespace

Session* Session::Current() { return current_session; }

Session::Session() : client_(HostFolder(), MakeOpManager) {}

OpManager* Session::manager() { return static_cast<OpManager*>(client_.operators()); }

}  // namespace velmora
