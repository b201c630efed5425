#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_network.h"
#include "support/last_words.h"
#include "support/recorded_dialogs.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  velmora::LastWords last_words(argv[0]);
  const velmora::RecordedDialogs no_real_message_boxes;
  velmora::LoopbackGate loopback_only;
  velmora::FakeResolver no_real_name_service;
  velmora::PrivateObjectNames no_shared_objects;
  const int failed = RUN_ALL_TESTS();
  last_words.TestsDone();
  return failed;
}
