// What a full pass of an indicator costs against a plain loop over arrays, and whether a live tick gets dearer with the
// length of the history. Both sides of the first comparison allocate their outputs.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "figures.h"
#include "indicators/scripted_bars.h"
#include "offline_client.h"

namespace velmora {
namespace {

// The request strings in kIndicators spell out this 14 again, so the two must change together.
constexpr size_t kLength = 14;
constexpr int kManyBars = 1'000'000;
constexpr int kFewBars = 10'000;
constexpr int kTicks = 50'000;

using Array = std::vector<double>;

struct Prices {
  Array high, low, close;
};

// Closes move by -0.50 to +0.50 a bar, and highs and lows lie up to 0.29 beyond them. With the
// same seed each time, a short walk equals the beginning of a long one, so both histories hold
// like data.
Prices RandomWalk(int bars) {
  std::mt19937 random(1);
  Prices prices;
  for (double price = 5000; std::ssize(prices.close) < bars;) {
    prices.close.push_back(price += static_cast<int>(random() % 101) / 100.0 - 0.5);
    prices.high.push_back(price + random() % 30 / 100.0);
    prices.low.push_back(price - random() % 30 / 100.0);
  }
  return prices;
}

// Keeps a running sum: the newest value enters and the one that is `length` places back leaves.
// The first places divide a partial sum by the full length, so 3, 3, 3, 3 with length 3 gives 1,
// 2, 3, 3.
Array Mean(const Array& values, size_t length) {
  Array means(values.size());
  double sum = 0;
  for (size_t i = 0; i < values.size(); ++i)
    means[i] = (sum += values[i] - (i >= length ? values[i - length] : 0)) / length;
  return means;
}

// An exponential average that starts from the first value, so the input must not be empty. The
// weight of a new value is 2 / (length + 1), which is 0.2 for length 9.
Array Smoothed(const Array& values, size_t length) {
  Array averages(values.size());
  double average = values[0];
  for (size_t i = 0; i < values.size(); ++i) averages[i] = average += (values[i] - average) * (2.0 / (length + 1));
  return averages;
}

// The first array is taken by value and becomes the result; the second must be at least as long.
Array Difference(Array a, const Array& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
  return a;
}

// Rises and falls are averaged apart, each keeping 13/14 of its last value. An average rise of 3
// against a fall of 1 gives 100 - 100 / 4 = 75. While there has been no fall, a rise divided by
// zero is infinite and the index comes to 100.
Array PlainRSI(const Prices& p) {
  Array index(p.close.size()), rise(index.size()), fall(index.size());
  for (size_t i = 1; i < index.size(); ++i) {
    const double change = p.close[i] - p.close[i - 1];
    rise[i] = ((kLength - 1) * rise[i - 1] + std::max(change, 0.0)) / kLength;
    fall[i] = ((kLength - 1) * fall[i - 1] + std::max(-change, 0.0)) / kLength;
    index[i] = 100 - 100 / (rise[i] / fall[i] + 1);
  }
  return index;
}

// The result is the gap between the fast and slow averages, less that gap's own average over 9
// bars.
Array PlainMACD(const Prices& p) {
  const Array fast = Smoothed(p.close, 12), slow = Smoothed(p.close, 26), macd = Difference(fast, slow);
  return Difference(macd, Smoothed(macd, 9));
}

Array PlainBB(const Prices& p) {
  const Array basis = Mean(p.close, kLength);
  Array upper(basis.size()), lower(basis.size());
  // Starting at kLength keeps j from falling below zero; for bar 14 the window is bars 1 to 14.
  // The squares are summed afresh for each bar, and earlier bars keep zero.
  for (size_t i = kLength; i < basis.size(); ++i) {
    double squares = 0;
    for (size_t j = i - kLength + 1; j <= i; ++j) squares += (p.close[j] - basis[i]) * (p.close[j] - basis[i]);
    const double distance = 2 * std::sqrt(squares / (kLength - 1));
    upper[i] = basis[i] + distance;
    lower[i] = basis[i] - distance;
  }
  // Only the upper band is returned, so without this the work on the lower one could be dropped.
  DoNotOptimize(lower.data());
  return upper;
}

Array PlainATR(const Prices& p) {
  Array average(p.close.size());
  for (size_t i = 1; i < average.size(); ++i) {
    // The previous close widens the bar's range across a gap: a high of 52, a low of 50 and a
    // previous close of 49 make 3, not 2.
    const double range = std::max(p.high[i], p.close[i - 1]) - std::min(p.low[i], p.close[i - 1]);
    average[i] = average[i - 1] + (range - average[i - 1]) * (2.0 / (kLength + 1));
  }
  return average;
}

Array PlainSTOC(const Prices& p) {
  Array raw(p.close.size());
  for (size_t i = kLength; i < raw.size(); ++i) {
    // The end of the range is one past bar i, so the window takes in 14 bars including the current
    // one. With a low of 40, a high of 60 and a close of 55, the raw value is 75.
    const double high = *std::max_element(&p.high[i - kLength + 1], &p.high[i] + 1);
    const double low = *std::min_element(&p.low[i - kLength + 1], &p.low[i] + 1);
    raw[i] = (p.close[i] - low) / (high - low) * 100;
  }
  return Mean(Mean(raw, 3), 3);
}

// An entry with no plain function is still timed for tick growth but stays out of the comparison
// with array loops.
const struct {
  std::string name;
  std::string request;
  Array (*plain)(const Prices&);
} kIndicators[] = {
    {"ma", "MA(ABC,Close,14),1", [](const Prices& p) { return Mean(p.close, kLength); }},
    {"ema", "EMA(ABC,Close,14),1", [](const Prices& p) { return Smoothed(p.close, kLength); }},
    {"rsi", "RSI(ABC,14),1", PlainRSI},
    {"macd", "MACD(ABC,Close,12,26,9),1", PlainMACD},
    {"bb", "BB(ABC,Close,14,2),1", PlainBB},
    {"atr", "ATR(ABC,14),1", PlainATR},
    {"stoc", "STOC(ABC,14,3,3),1", PlainSTOC},
    {"psar", "PSAR(ABC,Close,0.02,0.02,0.2,2,0,0,0),1", nullptr},
};

// Pass is the time of one computation over the whole history; ticks is the time of kTicks updates
// together, not of one.
struct Seconds {
  double pass;
  double ticks;
};

Seconds Measure(const std::string& request, const Prices& prices) {
  OfflineClient<ScriptedBars> client(OpType::kIntraday);
  // Opening the bars comes first because it makes the source that Publish is called on below.
  const auto bars_set = client.Open("ABC,1");
  const std::lock_guard guard(client.manager().lock());
  std::vector<Bar> bars;
  for (size_t i = 0; i < prices.close.size(); ++i)
    bars.push_back({prices.close[i], prices.high[i], prices.low[i], prices.close[i], 100});
  // The first index is chosen so that the last bar lands at 0: 10,000 bars start at -9,999.
  client.source().Publish(1 - static_cast<RecordIndex>(bars.size()), bars);

  const auto set = client.Open(request);
  // The history is already in place, so this times the indicator's computation and not the loading
  // of bars.
  const double pass = SecondsFor([&] { set->Init(1, 0); });
  // Without this check, an indicator that computed nothing would pass for a very fast one.
  if (double value; !set->GetRecDouble(0, 0, &value)) throw std::runtime_error(request + " computed nothing");
  // Each tick publishes the newest bar again at index 0, so the history does not grow while ticks
  // are timed.
  const std::vector<Bar> last{bars.back()};
  return {pass, BestSecondsFor([&] {
            for (int tick = 0; tick < kTicks; ++tick) client.source().Publish(0, last);
          })};
}

void Run() {
  const Prices many = RandomWalk(kManyBars), few = RandomWalk(kFewBars);
  double product = 1, worst_growth = 0;
  int compared = 0;
  for (const auto& indicator : kIndicators) {
    // Each Measure builds its own client, and the better of two is used to damp noise in the long
    // case.
    const Seconds first = Measure(indicator.request, many), second = Measure(indicator.request, many);
    // The histories differ in length by a factor of 100. A growth near 1 means that a tick costs
    // the same in both; near 100, that each tick goes over the whole history.
    const double growth = std::min(first.ticks, second.ticks) / Measure(indicator.request, few).ticks;
    PrintFigure(("indicator_tick_growth_" + indicator.name).c_str(), growth);
    worst_growth = std::max(worst_growth, growth);
    if (!indicator.plain) continue;

    // Two runs, to match the two passes that the indicator was given above.
    const double plain = BestSecondsFor([&] { DoNotOptimize(indicator.plain(many).back()); }, 2);
    const double ratio = std::min(first.pass, second.pass) / plain;
    PrintFigure(("indicator_vs_array_loop_" + indicator.name).c_str(), ratio);
    product *= ratio;
    ++compared;
  }
  // The geometric mean weighs a ratio of 2 and one of 0.5 evenly, giving 1; ratios of 2 and 8 give
  // 4.
  PrintFigure("indicator_vs_array_loop", std::pow(product, 1.0 / compared));
  PrintFigure("indicator_tick_growth", worst_growth);
}

}  // namespace
}  // namespace velmora

int main() { velmora::Run(); }
