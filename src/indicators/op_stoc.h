#pragma once

#include "indicators/stochastics.h"

namespace velmora {

// STOC(input, range length, D length[, K length]): the stochastics of price bars.
class OpSTOC final : public Stochastics {
 public:
  using Stochastics::Stochastics;

 private:
  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
};

}  // namespace velmora
