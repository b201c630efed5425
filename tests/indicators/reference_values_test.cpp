#include <algorithm>
#include <array>
#include <random>
#include <span>

#include "indicator_test.h"

namespace velmora {
namespace {

// A walk in cents, the same on every system. Half a cent on every other high keeps upward and downward movements from
// being equal: our ADX then counts the upward one, and the reference neither.
std::vector<Bar> ReferenceBars() {
  std::minstd_rand random(1);
  const auto draw = [&](uint32_t choices) { return static_cast<int>(random() % choices); };
  std::vector<Bar> bars;
  for (int close = 5000; bars.size() < 400;) {
    const int open = close;
    close += draw(121) - 60;
    const double high = std::max(open, close) + 1 + draw(30) + (bars.size() % 2 == 0 ? 0 : 0.5);
    const int low = std::min(open, close) - 1 - draw(30);
    bars.push_back({open / 100.0, high / 100.0, low / 100.0, close / 100.0, 100.0 * (1 + draw(50))});
  }
  return bars;
}

struct ReferenceRow {
  const char* call;
  const char* field;
  Values values;
};

// Computed over those bars by an independent library of technical studies, with its function of the same meaning.
// BB is its bands with the width times sqrt(20 / 19), OBV is less the first volume, and ATR(27) is its ATR(14).
const ReferenceRow kAlwaysEqual[] = {
    {"MA(ABC,Close,10)", "MA", {51.83, 51.644, 56.827}},
    {"RSI(ABC,14)", "RSI", {57.1598554446, 64.6957563916, 55.2921582191}},
    {"SRSI(ABC,14,10,3)", "SrsiK", {28.4445872393, 0, 100}},
    {"SRSI(ABC,14,10,3)", "SrsiD", {37.0770193326, 5.23497374797, 61.9216818677}},
    {"STOC(ABC,14,5,3)", "StocK", {71.8150649428, 81.7202638631, 45.9671663098}},
    {"STOC(ABC,14,5,3)", "StocD", {85.6693501588, 87.3195705375, 24.6912966426}},
    {"WMSR(ABC,14)", "WmsR", {-33.4507042254, -21.0884353741, -34.0471092077}},
    {"MOM(ABC,Close,10)", "Momentum", {0.83, 0.26, -0.26}},
    {"MOM(ABC,Close,10,1)", "Momentum", {1.62713193491, 0.507218103785, -0.45037242335}},
    {"MOM(ABC,Close,10,2)", "Momentum", {101.627131935, 100.507218104, 99.5496275766}},
    {"PRC(ABC,20)", "Upper", {52.79, 52.14, 58.265}},
    {"PRC(ABC,20)", "Mid", {51.12, 50.355, 57.0975}},
    {"CCI(ABC,AvgHLC,20)", "CCI", {66.259485471, 64.6255318706, 3.60533041256}},
    {"MACD(ABC,Close,12,26,9,1)", "MACD", {0.815064102564, 1.40141025641, -0.341602564103}},
    {"MACD(ABC,Close,12,26,9,1)", "Diff", {0.320591168091, 0.0665883190883, -0.343183760684}},
    {"PPO(ABC,Close,12,26,9,1)", "PPO", {1.6009659938, 2.79544483913, -0.595793112547}},
    {"BB(ABC,Close,20,2)", "Upper", {52.9146417119, 52.9876877884, 58.4804730547}},
    {"BB(ABC,Close,20,2)", "Lower", {49.3843582881, 48.3193122116, 56.1385269453}},
    {"OBV(ABC)", "OBV", {-5800, -16300, -5100}},
};

// These start from other values, which fade.
const ReferenceRow kConverging[] = {
    {"EMA(ABC,Close,20)", "EMA", {56.0726885724, 55.8651699591, 57.053120518}},
    {"MACD(ABC,Close,12,26,9)", "MACD", {0.720374469886, -0.0596433990535, -0.02471487214}},
    {"MACD(ABC,Close,12,26,9)", "Signal", {0.799772484879, -0.131130356729, 0.0520570834535}},
    {"PPO(ABC,Close,12,26,9)", "PPO", {1.29199272809, -0.106733126579, -0.0433359019337}},
    {"ADX(ABC,14,14)", "ADX", {57.3573500372, 17.6348293584, 23.883445577}},
    {"ADX(ABC,14,14)", "+DI", {23.549569749, 24.8958680018, 19.9642112109}},
    {"ADX(ABC,14,14)", "-DI", {16.8147265852, 13.1941841898, 21.6725611873}},
    {"ATR(ABC,27)", "ATR", {0.614799657005, 0.582961607569, 0.63177292984}},
};

class ReferenceValuesTest : public IndicatorTest {
 protected:
  void ExpectAt(const std::array<RecordIndex, 3>& records, std::span<const ReferenceRow> references) {
    Publish(0, ReferenceBars());
    for (const auto& [call, field, expected] : references) {
      const Study study = Watch(call);
      Values values;
      for (const RecordIndex i : records) values.push_back(study.At(field, i));
      EXPECT_THAT(values, AreNear(expected, 1e-8)) << call << ' ' << field;
    }
  }
};

TEST_F(ReferenceValuesTest, AreMetFromTheStart) { ExpectAt({40, 170, 399}, kAlwaysEqual); }

TEST_F(ReferenceValuesTest, AreMetOnceTheStartHasFaded) { ExpectAt({340, 370, 399}, kConverging); }

}  // namespace
}  // namespace velmora
