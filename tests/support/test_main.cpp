#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recorded_dialogs.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const velmora::RecordedDialogs no_real_message_boxes;
  return RUN_ALL_TESTS();
}
