#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {

// The best of the values at the last `length` positions, at a constant cost for each. Positions are record indexes or
// any other count that only rises.
template <typename Better>
class MovingExtreme {
 public:
  explicit MovingExtreme(int32_t length) : length_(length) { candidates_.reserve(kUsualCandidates); }

  void Add(int32_t position, double value) {
    while (candidates_.size() > best_ && !Better()(candidates_.back().value, value)) candidates_.pop_back();
    candidates_.push_back({position, value});
    while (candidates_[best_].position <= position - length_) ++best_;
    if (best_ > static_cast<size_t>(length_)) ForgetExpired();
  }

  // Of the window that ends at the position added last. There must be one.
  double value() const { return candidates_[best_].value; }

 private:
  static constexpr size_t kUsualCandidates = 32;

  struct Candidate {
    int32_t position;
    double value;
  };

  void ForgetExpired() {
    candidates_.erase(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(best_));
    best_ = 0;
  }

  const int32_t length_;
  std::vector<Candidate> candidates_;  // From `best_` on, each is better than all later ones.
  size_t best_ = 0;
};

using MovingHighest = MovingExtreme<std::greater<>>;
using MovingLowest = MovingExtreme<std::less<>>;

// The highest high and the lowest low of the last `length` bars that were added.
class MovingChannel {
 public:
  explicit MovingChannel(int32_t length) : length_(length), highest_(length), lowest_(length) {}

  void Add(double high, double low) {
    highest_.Add(count_, high);
    lowest_.Add(count_++, low);
  }

  bool full() const { return count_ >= length_; }
  double high() const { return highest_.value(); }
  double low() const { return lowest_.value(); }

 private:
  const int32_t length_;
  int32_t count_ = 0;
  MovingHighest highest_;
  MovingLowest lowest_;
};

}  // namespace velmora
