#pragma once

#include <cstdint>

namespace velmora {

// The weight of the newest value in an exponential average of that length.
constexpr double SmoothingFactor(int32_t length) { return 2.0 / (length + 1); }

// An exponential average after one more value.
constexpr double Smooth(double average, double value, double factor) { return (value - average) * factor + average; }

}  // namespace velmora
