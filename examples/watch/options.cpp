#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace watch {

const char kUsage[] =
    "usage: velmora-watch [--server HOST:PORT] [--user NAME] [--set series|snapshot|depth|symbols|top] "
    "[--records N] [--fields A,B,...] [--follow SECONDS] REQUEST";

const char kHelp[] =
    "Prints the set that REQUEST names as CSV, and then, while it follows, each row that changes.\n"
    "\n"
    "  --server HOST:PORT  the router; default: those that VelmoraClient.ini names, or one on this machine\n"
    "  --user NAME         the user; default: guest\n"
    "  --set KIND          series, snapshot, depth, symbols or top; default: series\n"
    "  --records N         records of a series, or levels of a book; default: 20\n"
    "  --fields A,B,...    the fields of a series, after its Time, or of a snapshot; default: the usual ones\n"
    "  --follow SECONDS    how long to print changes; default: 0, to end once the set is complete\n"
    "  -h, --help          prints this\n"
    "\n"
    "The password comes from VELMORA_PASSWORD; default: guest.";

namespace {

constexpr int kLargestCount = 4'000'000;
constexpr int kLargestPort = 65535;
using NamedKind = std::pair<std::string_view, SetKind>;
constexpr NamedKind kSetKinds[] = {{"series", SetKind::kSeries},
                                   {"snapshot", SetKind::kSnapshot},
                                   {"depth", SetKind::kDepth},
                                   {"symbols", SetKind::kSymbols},
                                   {"top", SetKind::kTop}};

std::vector<std::string> SplitAtCommas(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream text(list);
  for (std::string item; std::getline(text, item, ',');) items.push_back(item);
  return items;
}

// A host alone connects to the default port.
std::string ParseServer(const std::string& server) {
  const size_t colon = server.rfind(':');
  if (colon != std::string::npos) ParseNumber(server.substr(colon + 1), "the port of --server", 1, kLargestPort);
  return server;
}

SetKind ParseSetKind(const std::string& name) {
  const auto* known = std::ranges::find(kSetKinds, std::string_view(name), &NamedKind::first);
  if (known != std::end(kSetKinds)) return known->second;
  std::string kinds;
  for (const auto& [kind_name, kind] : kSetKinds) kinds += (kinds.empty() ? "" : ", ") + std::string(kind_name);
  throw std::invalid_argument("unknown kind of set '" + name + "'; the kinds are " + kinds);
}

void Apply(const std::string& name, const std::string& value, Options& options) {
  if (name == "--server") {
    options.server = ParseServer(value);
  } else if (name == "--user") {
    options.user = value;
  } else if (name == "--set") {
    options.set = ParseSetKind(value);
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
  const auto asks_for_help = [](const char* argument) {
    return argument == std::string_view("--help") || argument == std::string_view("-h");
  };
  if (std::ranges::any_of(arguments, asks_for_help)) {
    options.help = true;
    return options;
  }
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
  if (!options.fields.empty() && options.set != SetKind::kSeries && options.set != SetKind::kSnapshot) {
    throw std::invalid_argument("--fields goes with series and snapshots only");
  }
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
