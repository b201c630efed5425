#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Selects the class of an operator.
enum class OpType : uint16_t {
  kNone = 0,
  kIntraday = 1,
  kTraces = 2,
  kSessionInfo = 3,
  kSnapshot = 4,
  kBAS = 5,
  kMultiply = 6,
  kDivide = 7,
  kAdd = 8,
  kSubtract = 9,
  kESArray = 10,
  kDaily = 11,
  kPriceBars = 12,
  kTopList = 13,
  kMA = 14,
  kTopicQuery = 15,
  kSTOC = 16,
  kEMA = 17,
  kBB = 18,
  kMACD = 19,
  kRSI = 20,
  kMOM = 21,
  kOBV = 22,
  kLevelII = 23,
  kPRC = 24,
  kSymbolList = 25,
  kADX = 26,
  kCHOP = 27,
  kGroup = 28,
  kLess = 29,
  kGreater = 30,
  kConst = 31,
  kVWAP = 32,
  kWMSR = 33,
  kSRSI = 34,
  kATR = 35,
  kAMA = 36,
  kVOLA = 37,
  kDDO = 38,
  kMFLOI = 39,
  kADI = 40,
  kCCI = 41,
  kKE = 42,
  kFTC = 43,
  kWlab = 44,
  kPVT = 45,
  kPPO = 46,
  kTSV = 47,
  kLargerVolume = 48,
  kZIG = 49,
  kOptVol = 50,
  kIDAY = 51,
  kJMA = 52,
  kVEL = 53,
  kDMX = 54,
  kPSAR = 57,
  kDT = 58,
};

inline constexpr size_t kOpTypeCount = static_cast<size_t>(OpType::kDT) + 1;

}  // namespace velmora
