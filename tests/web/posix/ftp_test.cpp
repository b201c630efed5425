#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "web/robot_internet.h"

namespace velmora {
namespace {

// Not under Wine, whose WinInet never tells a remote file's size.
TEST(FtpTest, ADownloadThatEndsEarlyFails) {
  const TempFolder folder;
  EXPECT_EQ(CRobotInternet::FtpGetFile("127.0.0.1:18021/pub/cut.dat", {}, folder.PathOf("f")).code,
            WebError::kConnectionFailed);
  EXPECT_EQ(folder.ReadText("f"), "half");
}

}  // namespace
}  // namespace velmora
