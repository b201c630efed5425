#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/text.h"
#include "router/client_messages.h"
#include "router/scripted_router.h"
#include "support/recording_host.h"
#include "velmora/velmora_client.h"

namespace velmora {

// A host of the shared library. The library has one session in a process and remembers its servers, so all tests talk
// to the same router, and the library's clock is the real one.
class HostFixture : public testing::Test {
 protected:
  HostFixture() {
    AddServerBlock server{};
    CopyText(server.host, sizeof server.host, router.address());
    Pass(kParamAddServer, &server);
  }

  ~HostFixture() override {
    client.Shutdown();
    client.SetNotificationWnd(nullptr);
  }

  void Pass(int id, const void* block) { client.SetParam(id, reinterpret_cast<uintptr_t>(block)); }

  // Answers all that follows an accepted logon.
  void Synchronize(const router::ReferenceFiles& files = {}) {
    router.Expect(MessageType::kPermissions);
    router.Send(router::PermissionsAnswer(std::vector<uint32_t>(16, 0xFFFFFFFF)));
    router.AnswerEcho();
    router.Expect(MessageType::kServerTime);
    router.Send(router::ServerTimeAnswer(ETime::FromCalendar(2003, 6, 18, 12, 0, 0)));
    router::ServeReferenceFiles(router, files);
  }

  [[nodiscard]] bool BecomeReady(const router::ReferenceFiles& files = {}) {
    status.on_need_logon = [&](char*, char*) { client.SendLogon("alice", "secret"); };
    if (!client.Connect(&status)) return false;
    router.AcceptLogon();
    Synchronize(files);
    return status.Await("Ready.");
  }

  VelmoraClient& client = *pVelmoraClient;
  router::ScriptedRouter& router = SharedRouter();
  RecordedStatus status;

 private:
  static router::ScriptedRouter& SharedRouter() {
    static auto& shared = *new router::ScriptedRouter;
    return shared;
  }
};

}  // namespace velmora
