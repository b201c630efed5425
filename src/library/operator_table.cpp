/*
 * Turns the type in a request into a new operator object by looking it up in a constant table of
 * types and factory functions. CreateOperator is the one way in; it walks the table, and the
 * matching row's factory receives the caller's context. Adding an operator takes its header and a
 * row here. OpVWAP and OpJMAOffset have no row, so this function never makes them.
 */
#include "library/operator_table.h"

#include "indicators/op_adi.h"
#include "indicators/op_adx.h"
#include "indicators/op_ama.h"
#include "indicators/op_atr.h"
#include "indicators/op_bb.h"
#include "indicators/op_cci.h"
#include "indicators/op_chop.h"
#include "indicators/op_ema.h"
#include "indicators/op_ftc.h"
#include "indicators/op_iday.h"
#include "indicators/op_ke.h"
#include "indicators/op_ma.h"
#include "indicators/op_macd.h"
#include "indicators/op_mfloi.h"
#include "indicators/op_mom.h"
#include "indicators/op_obv.h"
#include "indicators/op_opt_vol.h"
#include "indicators/op_prc.h"
#include "indicators/op_psar.h"
#include "indicators/op_pvt.h"
#include "indicators/op_rsi.h"
#include "indicators/op_srsi.h"
#include "indicators/op_stoc.h"
#include "indicators/op_vola.h"
#include "indicators/op_wmsr.h"
#include "indicators/op_zig.h"
#include "indicators/vendor/op_dmx.h"
#include "indicators/vendor/op_jma.h"
#include "indicators/vendor/op_vel.h"
#include "operators/data/daily/op_daily.h"
#include "operators/data/daily/op_es_array.h"
#include "operators/data/daily/op_price_bars.h"
#include "operators/data/depth/op_level_ii.h"
#include "operators/data/lists/op_symbol_list.h"
#include "operators/data/lists/op_top_list.h"
#include "operators/data/op_bas.h"
#include "operators/data/op_const.h"
#include "operators/data/op_dt.h"
#include "operators/data/op_group.h"
#include "operators/data/op_math.h"
#include "operators/data/op_session_info.h"
#include "operators/data/snapshot/op_snapshot.h"
#include "operators/data/topics/op_topic_query.h"
#include "operators/data/traces/op_intraday.h"
#include "operators/data/traces/op_traces.h"
#include "operators/framework/op_manager.h"

namespace velmora {
namespace {

// One row of the table. Several rows may share a class: OpMath serves the four arithmetic types,
// the two comparisons and kLargerVolume. As the factory gets nothing but the context, the type in
// its request is what can tell such an operator which of them it is to be.
struct OperatorClass {
  OpType type;
  // A plain function pointer, which lets the whole table be a compile-time constant that needs no
  // set-up at run time. The result belongs to the caller.
  std::unique_ptr<OpBase> (*make)(const OpContext&);
};

// In the order of the types.
constexpr OperatorClass kOperatorClasses[] = {
    {OpType::kIntraday, MakeOperator<OpIntraday>},
    {OpType::kTraces, MakeOperator<OpTraces>},
    {OpType::kSessionInfo, MakeOperator<OpSessionInfo>},
    {OpType::kSnapshot, MakeOperator<OpSnapshot>},
    {OpType::kBAS, MakeOperator<OpBAS>},
    {OpType::kMultiply, MakeOperator<OpMath>},
    {OpType::kDivide, MakeOperator<OpMath>},
    {OpType::kAdd, MakeOperator<OpMath>},
    {OpType::kSubtract, MakeOperator<OpMath>},
    {OpType::kESArray, MakeOperator<OpESArray>},
    {OpType::kDaily, MakeOperator<OpDaily>},
    {OpType::kPriceBars, MakeOperator<OpPriceBars>},
    {OpType::kTopList, MakeOperator<OpTopList>},
    {OpType::kMA, MakeOperator<OpMA>},
    {OpType::kTopicQuery, MakeOperator<OpTopicQuery>},
    {OpType::kSTOC, MakeOperator<OpSTOC>},
    {OpType::kEMA, MakeOperator<OpEMA>},
    {OpType::kBB, MakeOperator<OpBB>},
    {OpType::kMACD, MakeOperator<OpMACD>},
    {OpType::kRSI, MakeOperator<OpRSI>},
    {OpType::kMOM, MakeOperator<OpMOM>},
    {OpType::kOBV, MakeOperator<OpOBV>},
    {OpType::kLevelII, MakeOperator<OpLevelII>},
    {OpType::kPRC, MakeOperator<OpPRC>},
    {OpType::kSymbolList, MakeOperator<OpSymbolList>},
    {OpType::kADX, MakeOperator<OpADX>},
    {OpType::kCHOP, MakeOperator<OpCHOP>},
    {OpType::kGroup, MakeOperator<OpGroup>},
    {OpType::kLess, MakeOperator<OpMath>},
    {OpType::kGreater, MakeOperator<OpMath>},
    {OpType::kConst, MakeOperator<OpConst>},
    {OpType::kWMSR, MakeOperator<OpWMSR>},
    {OpType::kSRSI, MakeOperator<OpSRSI>},
    {OpType::kATR, MakeOperator<OpATR>},
    {OpType::kAMA, MakeOperator<OpAMA>},
    {OpType::kVOLA, MakeOperator<OpVOLA>},
    {OpType::kDDO, MakeOperator<OpDDO>},
    {OpType::kMFLOI, MakeOperator<OpMFLOI>},
    {OpType::kADI, MakeOperator<OpADI>},
    {OpType::kCCI, MakeOperator<OpCCI>},
    {OpType::kKE, MakeOperator<OpKE>},
    {OpType::kFTC, MakeOperator<OpFTC>},
    {OpType::kWlab, MakeOperator<OpWlab>},
    {OpType::kPVT, MakeOperator<OpPVT>},
    {OpType::kPPO, MakeOperator<OpPPO>},
    {OpType::kTSV, MakeOperator<OpTSV>},
    {OpType::kLargerVolume, MakeOperator<OpMath>},
    {OpType::kZIG, MakeOperator<OpZIG>},
    {OpType::kOptVol, MakeOperator<OpOptVol>},
    {OpType::kIDAY, MakeOperator<OpIDAY>},
    {OpType::kJMA, MakeOperator<OpJMA>},
    {OpType::kVEL, MakeOperator<OpVEL>},
    {OpType::kDMX, MakeOperator<OpDMX>},
    {OpType::kPSAR, MakeOperator<OpPSAR>},
    {OpType::kDT, MakeOperator<OpDT>},
};

}  // namespace

std::unique_ptr<OpBase> CreateOperator(const OpContext& context) {
  // A linear search that compares types and does not rely on the rows being sorted. For kDivide it
  // passes over six rows and calls the factory in the seventh. The first match wins, so a second
  // row for the same type would never be reached.
  for (const OperatorClass& row : kOperatorClasses) {
    if (row.type == context.request.type) return row.make(context);
  }
  // A type without a row gives null instead of an exception, so a caller has to test the result
  // before using it. A new type that is left out of the table still compiles and shows up only
  // here.
  return nullptr;
}

}  // namespace velmora
