#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/tokenizer.h"

namespace velmora {

// The arguments of a call such as "MA(ABC,Close,10)", read one after the other behind the input expression. One that is
// missing or out of bounds refuses the call, so a reader never checks; those left unread are ignored. Numbers are read
// as far as they go, and text that is no number is 0.
class Arguments {
 public:
  // No length or offset is larger, so sums of a few of them and a record index cannot overflow.
  static constexpr int32_t kLargestInteger = 1'000'000;
  static constexpr size_t kLongFieldName = 65;
  static constexpr size_t kShortFieldName = 63;

  // `call` must outlive the object, and the texts that are handed out last as long as the object does.
  explicit Arguments(std::string_view call);

  bool ok() const { return ok_; }
  // The first argument.
  std::string_view input() const { return input_; }
  // Everything between the parentheses.
  std::string_view all() const { return all_; }

  std::string_view Text();
  std::string_view FieldName(size_t longest = kLongFieldName);
  int32_t Integer() { return ToInteger(Next()); }
  // An integer from 1 up.
  int32_t Length();
  // A finite number.
  double Real() { return ToReal(Next()); }
  // Whether an integer of any size is other than 0.
  bool Flag();

  // These give 0 for an argument that is missing.
  int32_t OptionalInteger() { return ToInteger(NextIfAny()); }
  double OptionalReal() { return ToReal(NextIfAny()); }
  bool OptionalFlag();

  // Refuses the call unless `condition` holds.
  void Require(bool condition) { ok_ = ok_ && condition; }

 private:
  std::string_view NextIfAny();
  std::string_view Next();
  int32_t ToInteger(std::string_view text);
  double ToReal(std::string_view text);

  bool ok_ = true;
  std::string_view all_;
  Tokenizer tokens_;
  std::string_view input_;
};

}  // namespace velmora
