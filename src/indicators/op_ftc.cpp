/*
 * Finds, for each bar, how far back one must go until a given percentage of the float has traded,
 * and stores the high, low, middle and bar count of that stretch. Start must come first, as it
 * reads the float that FindTurnover measures volumes against. Compute searches for the larger
 * percentage and then, inside the stretch found, for the smaller one.
 */
#include "indicators/op_ftc.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr int32_t kDefaultPartPercent = 50;
// The snapshot gives the float in millions, while volumes are compared with it in shares.
constexpr double kSharesPerUnit = 1'000'000;
constexpr uint32_t kFloatPollMs = 20;
constexpr int kMostFloatPolls = 100;

}  // namespace

Definition OpFTC::Define(Arguments& arguments) {
  whole_.percent = arguments.Length();
  offset_ = arguments.Integer();
  part_.percent = arguments.OptionalInteger();
  // A smaller percentage that is below 1 or not below the larger one gives way to the default: 100
  // and 100 become 100 and 50. The parameters and the title show the replaced number.
  if (part_.percent < 1 || part_.percent >= whole_.percent) part_.percent = kDefaultPartPercent;
  return {.keyword = "FTC",
          .parameters = Format("%d,%d,%d", whole_.percent, offset_, part_.percent),
          .field_title = Format("FTC(%d,%d)", whole_.percent, part_.percent),
          .inputs = {{&high_, {"High", "Close"}}, {&low_, {"Low", "Close"}}, {&volume_, {"Volume"}}},
          .outputs = {{&whole_.upper, "Upper100"},
                      {&whole_.middle, "Mid100"},
                      {&whole_.lower, "Lower100"},
                      {&whole_.bars, "Turn100"},
                      {&part_.upper, "Upper50"},
                      {&part_.middle, "Mid50"},
                      {&part_.lower, "Lower50"},
                      {&part_.bars, "Turn50"}},
          .price_type = kPriceType2Decimals,
          .price_rule = PriceRule::kAsManyDecimals,
          .offset = offset_,
          .look_back = whole_.percent + offset_};
}

std::string OpFTC::Title(std::string_view input) const {
  return Format("Float Turnover Channel (%s) Len:%d, FracLen:%d", input, whole_.percent, part_.percent);
}

bool OpFTC::Start() {
  // Bars shorter than a day are refused before the snapshot is opened.
  if (input_request().interval.length < ETime::kDay) return false;
  if (!OpIndicator::Start() || !snapshot_.Open(input_request().expression())) return false;
  // A float that could not be had is 0. The start still succeeds, but Compute then stores nothing.
  float_ = AwaitFloat() * kSharesPerUnit;
  return true;
}

// The first read is what asks the server for the field.
double OpFTC::AwaitFloat() const {
  double millions = 0;
  for (int polls = 0; !snapshot_->GetDouble(snapshot_field::kFloat, &millions); ++polls) {
    // Gives up once no request is pending, or after 100 waits of 20 ms, about 2 seconds, during
    // which the calling thread is blocked.
    if (polls == kMostFloatPolls || !snapshot_->IsRequestPending()) return 0;
    Sleep(kFloatPollMs);
  }
  return millions;
}

// Walks back from bar `i` to bar `first` at most, until the channel's part of the float has traded.
std::optional<OpFTC::Turnover> OpFTC::FindTurnover(const Channel& channel, RecordIndex i, RecordIndex first) const {
  // For 50 percent of a float of 10,000,000 shares, 5,000,000 have to trade.
  double volume_left = channel.percent * float_ / 100;
  for (Turnover turnover; i >= first; --i) {
    const auto high = high_.At(i), low = low_.At(i);
    const auto volume = volume_.IntegerAt(i);
    if (!high || !low || !volume) {
      // No bar counted yet means that bar `i` itself lacks data, so it gets no channel. Gaps
      // further back are skipped and not counted.
      if (turnover.bars == 0) break;
      continue;
    }
    // The first bar replaces the zeros of a new Turnover, which would otherwise hold the low down
    // at 0.
    const bool is_first = turnover.bars == 0;
    turnover = {is_first ? *high : std::max(*high, turnover.high), is_first ? *low : std::min(*low, turnover.low),
                turnover.bars + 1, i};
    volume_left -= static_cast<uint32_t>(*volume);
    // The bar that uses up the rest counts as a whole, with its full high and low.
    if (volume_left <= 0) return turnover;
  }
  return std::nullopt;
}

void OpFTC::Compute(Pass& pass) {
  if (float_ <= 0) return;
  const auto store = [&](Channel& channel, RecordIndex i, const Turnover& turnover) {
    pass.Store(channel.upper, i, turnover.high);
    pass.Store(channel.lower, i, turnover.low);
    pass.Store(channel.middle, i, (turnover.low + turnover.high) * 0.5);
    pass.Store(channel.bars, i, turnover.bars);
  };
  for (const RecordIndex i : pass.range()) {
    // A negative offset shortens the search: with -5 it stops 5 bars after the first one.
    const auto whole = FindTurnover(whole_, i, pass.bars().first + std::max(-offset_, 0));
    if (!whole) continue;
    store(whole_, i, *whole);
    // Both walks start at the same bar, so a smaller percentage is reached no further back than
    // the larger one.
    if (const auto part = FindTurnover(part_, i, whole->first)) store(part_, i, *part);
  }
}

}  // namespace velmora
