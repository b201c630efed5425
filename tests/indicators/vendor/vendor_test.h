#pragma once

#include <stdexcept>
#include <string>

#include "../indicator_test.h"
#include "indicators/vendor/vendor_indicator.h"
#include "platform/dynamic_library.h"
#include "platform/path.h"
#include "platform/process.h"

namespace velmora {

// The recording library lies where no search finds it. While it is loaded, its bare name means it.
class VendorTest : public IndicatorTest {
 protected:
  VendorTest() : library_(JoinPath(JoinPath(HostFolder(), "recording"), vendor::kLibraryName)) {
    if (!library_) throw std::runtime_error("the recording library is missing");
    TakeCalls();
  }
  ~VendorTest() override {
    Unload();
    EXPECT_EQ(library_.Find<int()>("CountOpenSeries")(), 0);
  }

  std::string TakeCalls() { return library_.Find<const char*()>("TakeCalls")(); }

 private:
  const DynamicLibrary library_;
};

}  // namespace velmora
