#pragma once

#include <string_view>

#include "client/client_options.h"
#include "operators/framework/request/op_type.h"

namespace velmora {

struct IndicatorKeyword {
  std::string_view text;
  OpType type;
  bool KeywordGates::*gate = nullptr;  // Null: always recognised.
};

// The words that begin a call, in any case.
inline constexpr IndicatorKeyword kIndicatorKeywordTable[] = {
    {"MA(", OpType::kMA},
    {"JMA(", OpType::kJMA},
    {"PSAR(", OpType::kPSAR},
    {"DT(", OpType::kDT, &KeywordGates::dt},
    {"EMA(", OpType::kEMA},
    {"STOC(", OpType::kSTOC},
    {"BB(", OpType::kBB},
    {"KE(", OpType::kKE, &KeywordGates::ke},
    {"WLAB(", OpType::kWlab, &KeywordGates::wlab},
    {"ZIG(", OpType::kZIG, &KeywordGates::zig_and_optvol},
    {"OPTVOL(", OpType::kOptVol, &KeywordGates::zig_and_optvol},
    {"IDAY(", OpType::kIDAY, &KeywordGates::iday},
    {"PVT(", OpType::kPVT, &KeywordGates::pvt},
    {"FTC(", OpType::kFTC, &KeywordGates::ftc},
    {"MACD(", OpType::kMACD},
    {"RSI(", OpType::kRSI},
    {"MOM(", OpType::kMOM},
    {"VEL(", OpType::kVEL},
    {"OBV(", OpType::kOBV},
    {"PRC(", OpType::kPRC},
    {"ADX(", OpType::kADX},
    {"DMX(", OpType::kDMX},
    {"CHOP(", OpType::kCHOP},
    {"SRSI(", OpType::kSRSI},
    {"VOLAEVM(", OpType::kVOLA, &KeywordGates::volaevm},
    {"ATR(", OpType::kATR, &KeywordGates::atr},
    {"WMSR(", OpType::kWMSR, &KeywordGates::wmsr},
    {"MFLOI(", OpType::kMFLOI, &KeywordGates::mfloi},
    {"ADI(", OpType::kADI, &KeywordGates::adi},
    {"CCI(", OpType::kCCI, &KeywordGates::cci},
    {"DDO(", OpType::kDDO, &KeywordGates::ddo},
    {"AMA(", OpType::kAMA, &KeywordGates::ama},
    {"VWAP(", OpType::kVWAP, &KeywordGates::vwap},
    {"PPO(", OpType::kPPO, &KeywordGates::ppo},
    {"TSV(", OpType::kTSV, &KeywordGates::tsv},
};

}  // namespace velmora
