#include <algorithm>
#include <charconv>
#include <utility>

#include "foundation/text.h"

namespace velmora {
namespace {

// What stands between a '%' and its conversion letter.
struct Layout {
  bool left = false;
  bool plus = false;
  bool zeros = false;
  size_t width = 0;
  std::optional<size_t> precision;
};

std::string Digits(uint64_t value, int base) {
  char digits[20];
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, base).ptr};
}

class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArgument> arguments)
      : format_(format), arguments_(arguments) {}

  std::string Run() && {
    while (!format_.empty()) {
      if (Take('%')) {
        Convert(ReadLayout());
      } else {
        out_ += TakeAny();
      }
    }
    return std::move(out_);
  }

 private:
  bool Take(char c) { return format_.starts_with(c) && TakeAny(); }

  char TakeAny() {
    const char c = format_.front();
    format_.remove_prefix(1);
    return c;
  }

  // A missing one reads as 0 or the empty text.
  FormatArgument NextArgument() { return next_argument_ < arguments_.size() ? arguments_[next_argument_++] : 0; }

  size_t ReadCount() {
    if (Take('*')) return static_cast<size_t>(std::max<int64_t>(NextArgument().as_signed, 0));
    size_t count = 0;
    while (!format_.empty() && IsDigit(format_.front())) count = count * 10 + static_cast<size_t>(TakeAny() - '0');
    return count;
  }

  Layout ReadLayout() {
    Layout layout;
    while (true) {
      if (Take('-')) {
        layout.left = true;
      } else if (Take('+')) {
        layout.plus = true;
      } else if (Take('0')) {
        layout.zeros = true;
      } else {
        break;
      }
    }
    layout.width = ReadCount();
    if (Take('.')) layout.precision = ReadCount();
    format_.remove_prefix(std::min(format_.find_first_not_of("hlz"), format_.size()));
    return layout;
  }

  void Convert(const Layout& layout) {
    if (format_.empty()) return;
    switch (const char letter = TakeAny()) {
      case 'd':
      case 'i':
        return PutSigned(layout, NextArgument().as_signed);
      case 'u':
        return PutNumber(layout, "", Digits(NextArgument().as_unsigned, 10));
      case 'x':
        return PutNumber(layout, "", Digits(NextArgument().as_unsigned, 16));
      case 'X':
        return PutNumber(layout, "", ToUpper(Digits(NextArgument().as_unsigned, 16)));
      case 'c':
        return Put(layout, std::string(1, static_cast<char>(NextArgument().as_signed)));
      case 's':
        return Put(layout, NextArgument().text.substr(0, layout.precision.value_or(std::string_view::npos)));
      default:
        out_ += letter;
    }
  }

  void PutSigned(const Layout& layout, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    if (value < 0) return PutNumber(layout, "-", Digits(0 - bits, 10));
    PutNumber(layout, layout.plus ? "+" : "", Digits(bits, 10));
  }

  void PutNumber(const Layout& layout, std::string sign, const std::string& digits) {
    const size_t filled = layout.zeros && !layout.left ? layout.width - std::min(layout.width, sign.size()) : 0;
    const size_t length = std::max(layout.precision.value_or(filled), digits.size());
    Put(layout, sign.append(length - digits.size(), '0').append(digits));
  }

  void Put(const Layout& layout, std::string_view text) {
    const size_t blanks = layout.width - std::min(layout.width, text.size());
    out_.append(layout.left ? 0 : blanks, ' ').append(text).append(layout.left ? blanks : 0, ' ');
  }

  std::string_view format_;
  std::span<const FormatArgument> arguments_;
  size_t next_argument_ = 0;
  std::string out_;
};

}  // namespace

std::string FormatList(std::string_view format, std::span<const FormatArgument> arguments) {
  return Formatter(format, arguments).Run();
}

}  // namespace velmora
