/*
 * Drives a notifier and checks which outlet hears each event: a notification window, a status
 * object or a dialog box. The fakes record what reaches them, and the tests read those records
 * afterwards.
 */
#include "client/notifier.h"

#include <gmock/gmock.h>

#include "support/message_window.h"
#include "support/recorded_dialogs.h"
#include "support/recording_host.h"

namespace velmora {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

TEST(NotifierTest, PostedTextsOutliveTheirSourceAndLaterTexts) {
  MessageWindow window;
  Notifier notifier;
  notifier.SetNotificationWnd(window.handle());
  // One text more than the notifier keeps, so text 0 may give up its place while text 1 is the
  // oldest that must still be readable.
  for (uint32_t i = 0; i < kPostedTextsKept + 1; ++i) {
    notifier.NotifyStatusText("status text number " + std::to_string(i));
    // Reading now and then keeps posted messages from piling up in the queue. Messages already
    // read stay in the list, or at(1) below would not be text 1.
    if (i % 1000 == 0) window.messages();
  }
  EXPECT_EQ(window.messages().at(1).text(), "status text number 1");
}

TEST(NotifierTest, AWindowTakesThePlaceOfTheStatusObject) {
  RecordedDialogs dialogs;
  RecordedStatus status;
  MessageWindow window;
  Notifier notifier;
  notifier.SetStatusObject(&status);
  notifier.SetNotificationWnd(window.handle());
  notifier.SuppressForcedLogoffBoxes(true);

  notifier.NotifyNeedLogon(nullptr, nullptr);
  notifier.NotifyPermissions();
  notifier.NotifyDisconnected(25);
  EXPECT_THAT(window.messages(),
              ElementsAre(WindowMessage{0x4680, 0, 0}, WindowMessage{0x4680, 6, 0}, WindowMessage{0x4680, 2, 25}));
  EXPECT_THAT(status.All(), IsEmpty());
  EXPECT_THAT(dialogs.boxes(), IsEmpty());
}

TEST(NotifierTest, AForcedLogoffWaitsForSomebodyToHearOfIt) {
  RecordedDialogs dialogs;
  MessageWindow window;
  Notifier notifier;
  notifier.NotifyDisconnected(40);
  notifier.SetNotificationWnd(window.handle());
  notifier.NotifyDisconnected(40);
  EXPECT_THAT(dialogs.boxes().at(0).text, EndsWith("or your application vendor.\r\nCode=40."));
}

}  // namespace
}  // namespace velmora
