#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/memory.h"

namespace velmora {

// Splits its own copy of a text at any of a set of characters. Tokens are views into that copy; they are not
// terminated. When the copy cannot be made, the text is empty.
class Tokenizer {
 public:
  Tokenizer(std::string_view text, std::string_view delimiters);

  // Starts over on another text.
  [[nodiscard]] bool SetText(std::string_view text);
  // When on, an empty token is an empty text instead of nothing.
  void set_empty_mode(bool on) { empty_mode_ = on; }

  // The text up to the n-th delimiter, which is stepped over, or up to the end. Nothing for an empty token: between
  // two delimiters, or once the text is used up.
  std::optional<std::string_view> NextToken(int32_t n = 1);
  // The same, but what stands between a '(' and its ')', these included, is no delimiter.
  std::optional<std::string_view> NextTokenOutsideParens(int32_t n = 1);

  // Both step over n tokens, empty ones too, and return the rest.
  std::string_view Skip(int32_t n);
  std::string_view SkipOutsideParens(int32_t n);

  std::string_view Rest() const { return text_.substr(position_); }
  bool AtEnd() const { return position_ == text_.size(); }
  size_t position() const { return position_; }

 private:
  enum class Parens { kPlain, kNest };

  std::string_view Advance(int32_t n, Parens parens);
  std::optional<std::string_view> AsToken(std::string_view text) const;

  OwnedText copy_;
  std::string_view text_;
  size_t position_ = 0;
  bool empty_mode_ = false;
  std::bitset<256> delimiters_;
};

}  // namespace velmora
