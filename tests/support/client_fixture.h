#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/client_core.h"
#include "router/client_messages.h"
#include "router/scripted_router.h"
#include "support/fake_clock.h"
#include "support/recorded_dialogs.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace velmora {

// A client of its own in a temporary host folder, with a scripted router to talk to and a clock that the test moves.
// Most tests begin with BecomeReady().
class ClientFixture : public testing::Test {
 protected:
  explicit ClientFixture(ClientCore::OperatorPortFactory make_operators);

  // Made at first use, so a test can write files and change `switches` before.
  ClientCore& client();
  void DestroyClient() { client_.reset(); }

  // Connects as "alice", reporting to `status`.
  void Connect();
  // Connects if need be, accepts the logon and answers with `permissions`, the echo and `server_time`.
  void LogOn(uint32_t account = router::kDefaultAccount);
  // LogOn(), then the reference files.
  void BecomeReady(uint32_t account = router::kDefaultAccount);
  // Closes the router's end and moves the clock until the client has connected anew.
  void DropConnection();

  // Returns when the client has handled all that the router has sent.
  void Settle();
  // Sends a message and settles.
  void Receive(const router::Message& message);
  // Takes all messages of a type that the client has sent by now.
  std::vector<router::Message> Sent(MessageType type);

  // Answers the look-up of `asked`, which the client has sent or is about to, and settles.
  void AnswerLookup(std::string_view asked, const router::Listing& listing);
  // Has the client ask for the symbol and answers it. Gives its index.
  uint32_t LearnSymbol(std::string_view text, const router::Listing& listing);

  // Moves the clock while keeping the connection alive, then has the timer run once.
  void PassTime(Millis span);

  FakeClock clock;
  TempFolder folder;
  RecordedDialogs dialogs;
  router::ScriptedRouter router;
  RecordedStatus status;

  ClientSwitches switches;
  std::vector<uint32_t> permissions = std::vector<uint32_t>(16, 0xFFFFFFFF);
  ETime server_time = ETime::FromCalendar(2003, 6, 18, 12, 0, 0);  // A Wednesday.
  std::string market_hours_file;
  std::string corporate_actions_file;
  std::string industry_codes_file;

 private:
  const ClientCore::OperatorPortFactory make_operators_;
  std::unique_ptr<ClientCore> client_;
};

}  // namespace velmora
