// Series of every sort, worked out plainly from the market's own record, and the means to compare a set with them.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "foundation/etime.h"
#include "router/market.h"
#include "velmora/trecord_set.h"

namespace velmora {

constexpr int kWindow = 40;

struct Row {
  ETime time;
  std::vector<double> values;

  friend bool operator==(const Row& a, const Row& b) {
    const auto close = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return a.time == b.time && std::ranges::equal(a.values, b.values, close);
  }
  std::string ToString() const;
};
using Rows = std::vector<Row>;

inline const std::vector<const char*> kBarFields = {"Open", "High", "Low", "Close", "Volume"};

Rows MinuteBars(const router::Stock& stock, uint32_t minutes);

struct Series {
  const char* request;
  std::vector<const char*> fields;  // None stands for the first.
  std::function<Rows(const router::Stock& abc, const router::Stock& xyz)> expected;
  int window = kWindow;
};

extern const std::vector<Series> kSeries;

// An absent value reads as NaN, which equals nothing.
Rows ReadWindow(const TRecordSet& set, const std::vector<const char*>& names);

// Empty when there is none.
std::string FirstDifference(const Rows& read, std::span<const Row> expected);

}  // namespace velmora
