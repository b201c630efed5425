#include "options.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace watch {
namespace {

constexpr char kUsage[] =
    "usage: velmora-watch [--server HOST:PORT] [--user NAME] [--set series|snapshot|depth|symbols|top] "
    "[--records N] [--fields A,B,...] [--follow SECONDS] REQUEST";
constexpr int kLargestCount = 4'000'000;

std::vector<std::string> SplitAtCommas(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream text(list);
  for (std::string item; std::getline(text, item, ',');) items.push_back(item);
  return items;
}

void Apply(const std::string& name, const std::string& value, Options& options) {
  if (name == "--server") {
    options.server = value;
  } else if (name == "--user") {
    options.user = value;
  } else if (name == "--set") {
    options.set = value;
  } else if (name == "--records") {
    options.records = ParseNumber(value, name, 1, kLargestCount);
  } else if (name == "--fields") {
    options.fields = SplitAtCommas(value);
  } else if (name == "--follow") {
    options.follow_seconds = ParseNumber(value, name, 0, kLargestCount);
  } else {
    throw std::invalid_argument("unknown option " + name);
  }
}

}  // namespace

Options Options::Parse(std::span<char* const> arguments) {
  Options options;
  if (const char* password = std::getenv("VELMORA_PASSWORD")) options.password = password;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = arguments[i];
    const bool is_option = argument.starts_with("--");
    if (is_option ? i + 1 == arguments.size() : !options.request.empty()) throw std::invalid_argument(kUsage);
    if (is_option) {
      Apply(argument, arguments[++i], options);
    } else {
      options.request = argument;
    }
  }
  if (options.request.empty()) throw std::invalid_argument(kUsage);
  return options;
}

int ParseNumber(const std::string& text, const std::string& what, int least, int most) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc() && *end == '\0' && number >= least && number <= most) return number;
  throw std::invalid_argument(what + " takes a number from " + std::to_string(least) + " to " + std::to_string(most) +
                              ", not '" + text + "'");
}

}  // namespace watch
