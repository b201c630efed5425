#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace velmora {

// The indicator keywords that can be switched off. The request parser does not recognise one whose gate is closed.
struct KeywordGates {
  bool adi = true;
  bool ama = false;
  bool atr = true;
  bool cci = true;
  bool ddo = false;
  bool dt = true;
  bool ftc = true;
  bool iday = true;
  bool ke = true;
  bool mfloi = true;
  bool ppo = true;
  bool pvt = true;
  bool tsv = false;
  bool volaevm = false;
  bool vwap = false;
  bool wlab = false;
  bool wmsr = true;
  bool zig_and_optvol = true;
};

// Switches that are fixed when a client is made. The library runs with these values.
struct ClientSwitches {
  KeywordGates keywords;
  // A range request that completes at once is reported to the sets as complete.
  bool notify_request_done = true;
  // The daily bars answer look-ups by date.
  bool daily_date_lookup = true;
  bool synthetic_symbols = false;
  bool realtime_quota = false;
};

// How long an operator that has lost its last set stays ready for the next, in ms. Any thread may call.
class LingerPeriod {
 public:
  explicit LingerPeriod(uint32_t ms) : ms_(ms) {}

  // Never 0, which operators take for "not lingering".
  uint32_t Get() const { return std::max(ms_.load(), 1u); }
  void Set(uint32_t ms) { ms_ = ms; }

 private:
  std::atomic<uint32_t> ms_;
};

// The fixed switches, and those that the host may change at any time on any thread.
struct ClientOptions : ClientSwitches {
  explicit ClientOptions(const ClientSwitches& switches) : ClientSwitches(switches) {}

  bool Convert4DigitFractionalPricesTo2() const { return price_conversion != 0; }

  LingerPeriod intraday_linger{600'000};
  LingerPeriod traces_linger{60'000};
  // Not 0: prices with four decimal places are shown with two.
  std::atomic<uint32_t> price_conversion = 0;
  uint32_t configured_price_conversion = 0;  // By the machine's settings; fixed once the client is made.
  std::atomic<bool> snapshot_throttle = false;
  std::atomic<bool> wipe_data_folder = true;
};

}  // namespace velmora
