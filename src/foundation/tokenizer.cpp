#include "foundation/tokenizer.h"

namespace velmora {

Tokenizer::Tokenizer(std::string_view text, std::string_view delimiters)
    : copy_(OwnedText::Copy(text)), text_(copy_.view()) {
  for (const char delimiter : delimiters) delimiters_.set(static_cast<uint8_t>(delimiter));
}

bool Tokenizer::SetText(std::string_view text) {
  copy_ = OwnedText::Copy(text);
  text_ = copy_.view();
  position_ = 0;
  return static_cast<bool>(copy_);
}

std::optional<std::string_view> Tokenizer::NextToken(int32_t n) { return AsToken(Advance(n, Parens::kPlain)); }

std::optional<std::string_view> Tokenizer::NextTokenOutsideParens(int32_t n) {
  return AsToken(Advance(n, Parens::kNest));
}

std::string_view Tokenizer::Skip(int32_t n) {
  if (n > 0) Advance(n, Parens::kPlain);
  return Rest();
}

std::string_view Tokenizer::SkipOutsideParens(int32_t n) {
  if (n > 0) Advance(n, Parens::kNest);
  return Rest();
}

std::string_view Tokenizer::Advance(int32_t n, Parens parens) {
  const size_t start = position_;
  size_t depth = 0;
  int32_t delimiters_met = 0;
  while (!AtEnd()) {
    const char c = text_[position_++];
    if (parens == Parens::kNest && c == '(') {
      ++depth;
    } else if (depth > 0) {
      if (c == ')') --depth;
    } else if (delimiters_[static_cast<uint8_t>(c)] && ++delimiters_met == n) {
      return text_.substr(start, position_ - 1 - start);
    }
  }
  return text_.substr(start);
}

std::optional<std::string_view> Tokenizer::AsToken(std::string_view text) const {
  if (text.empty() && !empty_mode_) return std::nullopt;
  return text;
}

}  // namespace velmora
