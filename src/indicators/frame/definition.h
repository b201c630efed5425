#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/price_type.h"
#include "indicators/frame/pass.h"

namespace velmora {

// What becomes of an input field when the series has none of its names.
enum class IfMissing { kRefuse, kTakeFirstField, kReadNothing };

struct InputBinding {
  InputField* field;
  std::vector<std::string> names;  // The first that the series knows is taken.
  IfMissing if_missing = IfMissing::kRefuse;
  size_t series = 0;  // 0 for the input, 1 and up for Definition::more_inputs.
};

struct OutputBinding {
  OutputField* field;  // Null for a field that is never written.
  std::string name;
};

// How the price type of the outputs follows that of the first input field, before each pass.
enum class PriceRule {
  kFixed,
  kOneMoreDecimal,           // An input with more decimals than the outputs gives them its own and one more.
  kOneMoreDecimalOrInteger,  // The same, and a count such as a volume makes them counts.
  kAsManyDecimals,           // An input with more decimals than the outputs gives them its own.
  kSameAsInput,
};

// How a pass replaces the outputs in its range.
enum class Rewrite {
  kClearFirst,  // They are gone when it starts, and it stores those that exist.
  kRevise,      // They stay, and it calls Pass::Revise for each.
};

// The reach of a recurrence.
inline constexpr int32_t kAllLaterBars = std::numeric_limits<int32_t>::max();

// All that sets an indicator apart, but for its formula and its title.
struct Definition {
  // The expression that opens it again is "keyword(input,parameters)".
  std::string keyword;
  std::string parameters;
  // The title of every field, or else the titles of the first few field numbers.
  std::string field_title;
  std::vector<std::string> field_titles;

  // The request of the input, where that is not the first argument, and those of further inputs.
  std::string input;
  std::vector<std::string> more_inputs;
  // Whether the inputs are asked for with the "&" keys of the indicator's own request.
  bool passes_keys_on = true;

  std::vector<InputBinding> inputs;
  std::vector<OutputBinding> outputs;
  // Whether "Close", in any case, names the first output too.
  bool answers_close = false;

  PriceType price_type = kPriceType3Decimals;
  PriceRule price_rule = PriceRule::kFixed;

  // How many records later than its bar an output stands.
  int32_t offset = 0;
  // How many records before a requested range the inputs are asked for.
  int32_t look_back = 0;
  // How many later bars have outputs that depend on a bar. Only bars that have all input fields count.
  int32_t reach = kAllLaterBars;
  Rewrite rewrite = Rewrite::kClearFirst;
  // Whether each request for records computes all bars anew, and not just the first.
  bool recomputes_on_request = false;
};

}  // namespace velmora
