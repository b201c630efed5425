#pragma once

#include "indicators/frame/close_in_range.h"
#include "indicators/frame/op_indicator.h"

namespace velmora {

// What STOC, SRSI and TSV share: the place of the close in the recent range from 0 to 100, its average (K), and the
// average of that (D).
class Stochastics : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 protected:
  // Reads "range length, D length[, K length]".
  void ReadLengths(Arguments& arguments);
  int32_t TotalLength() const { return range_.length + d_length_ + k_length_; }

  CloseInRange range_;
  int32_t d_length_ = 0;
  int32_t k_length_ = 0;
  OutputField raw_;
  OutputField k_;
  OutputField d_;

 private:
  void Compute(Pass& pass) final;
};

}  // namespace velmora
