// Stands in for the vendor's indicator library. It notes every call, and answers with running totals: they mean
// nothing, but tell which values a series has been fed. The first bar of a series has no result.

#include <cstdint>
#include <sstream>
#include <string>

#include "platform/dynamic_library.h"

namespace {

constexpr int kValid = 0;
constexpr int kNoResult = -1;

struct Series {
  int bars = 0;
  double earlier_total = 0;
  double newest = 0;
};

std::string calls;
int open_series = 0;

template <typename... Numbers>
void Note(const char* name, const void* state, Numbers... numbers) {
  std::ostringstream call;
  call << name << (state ? "" : " new");
  ((call << ' ' << numbers), ...);
  calls += call.str() + ';';
}

int Feed(void** state, double value, bool same_bar, double* total) {
  if (!*state) {
    *state = new Series;
    ++open_series;
  }
  Series& series = *static_cast<Series*>(*state);
  if (!same_bar) {
    ++series.bars;
    series.earlier_total += series.newest;
  }
  series.newest = value;
  *total = series.earlier_total + value;
  return series.bars > 1 ? kValid : kNoResult;
}

int Release(void** state) {
  if (*state) --open_series;
  delete static_cast<Series*>(*state);
  *state = nullptr;
  return kValid;
}

}  // namespace

extern "C" {

int VELMORA_SYSTEM_CALL JMAUT(double value, double length, double third, double* result, int release, void** state,
                              int same_bar) {
  Note("JMA", *state, value, length, third, release, same_bar);
  return release ? Release(state) : Feed(state, value, same_bar, result);
}

int VELMORA_SYSTEM_CALL VELUT(double value, int length, double* result, int release, void** state, int zero) {
  Note("VEL", *state, value, length, release, zero);
  return release ? Release(state) : Feed(state, value, false, result);
}

// Its series are never released, so the state word itself counts the bars.
int VELMORA_SYSTEM_CALL DMXUT(double high, double low, double last, double* dmx, double* plus, double* minus,
                              double length, int first_zero, void** state, int second_zero) {
  Note("DMX", *state, high, low, last, length, first_zero, second_zero);
  const uintptr_t bars = reinterpret_cast<uintptr_t>(*state) + 1;
  *state = reinterpret_cast<void*>(bars);
  *dmx = last + static_cast<double>(bars);
  *plus = high;
  *minus = low;
  return bars > 1 ? kValid : kNoResult;
}

// The calls since the last time, valid until the next.
const char* TakeCalls() {
  static std::string taken;
  taken = std::move(calls);
  calls.clear();
  return taken.c_str();
}

int CountOpenSeries() { return open_series; }

}  // extern "C"
