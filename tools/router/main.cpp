// velmora-router: serves a made-up market on loopback until it is ended.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "router/daily_file.h"
#include "router/market_router.h"

namespace velmora::router {
namespace {

constexpr char kUsage[] = "usage: velmora-router [--port N] [--forge SECONDS [--seed N]] [--daily SYMBOL=FILE.csv]...";
constexpr char kHelp[] =
    "Serves a made-up market on loopback until it is ended, and prints its address as its first line.\n"
    "\n"
    "  --port N                 the port to listen on; default: a free one, which the first line tells\n"
    "  --forge SECONDS          how long from the start to mix forged frames into what every client gets; default: 0\n"
    "  --seed N                 draws the forged frames of the first client, N + 1 those of the next; default: 1\n"
    "  --daily SYMBOL=FILE.csv  daily bars for SYMBOL from a file, which may be given for more; default: none.\n"
    "                           The file has the header date,open,high,low,close,volume and two decimals. Such a\n"
    "                           symbol trades Monday to Friday and has no live ticks.\n"
    "  --help                   prints this";
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
// A fixed five hours behind UTC, with no daylight saving: 14:30 UTC is 09:30 on the market's
// clock.
constexpr UnixTime kServerZoneSeconds = -5 * 3600;

// A mistake in the arguments.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `what` is "a port", for instance.
uint32_t ParseNumber(std::string_view text, const char* what, uint32_t largest) {
  const auto number = ParseExactInt(text);
  // The range is checked before any cast, because a narrower type would wrap: as a port, 65536 is
  // refused here instead of becoming 0 in Run.
  if (!number || *number < 0 || *number > largest) throw UsageError(Format("'%s' is not %s", text, what));
  return static_cast<uint32_t>(*number);
}

void AddDailyFile(Market& market, std::string_view assignment) {
  // Splits at the first '=', so a path may hold more of them. "=x.csv" and "ABC" are refused;
  // "ABC=" passes here with an empty path.
  const size_t equals = assignment.find('=');
  if (equals == 0 || equals == assignment.npos) throw UsageError(kUsage);
  const std::string path(assignment.substr(equals + 1));
  const auto text = ReadFileText(path);
  if (!text) throw std::runtime_error(Format("cannot read %s", path));
  try {
    market.AddDailyStock(assignment.substr(0, equals), ParseDailyFile(*text));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(Format("%s: %s", path, error.what()));
  }
}

// It ends by an exception or with the process. Options take effect from left to right, so the last
// --port, --forge or --seed wins, while each --daily is applied.
[[noreturn]] void Run(std::span<char*> arguments) {
  Market market(ETime::FromUtcFields(Clock::Utc() + kServerZoneSeconds));
  uint16_t port = 0;
  std::chrono::seconds forging{0};
  uint32_t forging_seed = 1;
  for (; !arguments.empty(); arguments = arguments.subspan(2)) {
    constexpr std::string_view kOptions[] = {"--port", "--forge", "--seed", "--daily"};
    const std::string_view option = arguments[0];
    // Options and values go in pairs. An option left without its value makes the size 1, which
    // must be caught here, before arguments[1] is read and subspan(2) steps past the end.
    if (arguments.size() < 2 || std::ranges::find(kOptions, option) == std::end(kOptions)) {
      throw UsageError(kUsage);
    }
    const std::string_view value = arguments[1];
    if (option == "--port") port = static_cast<uint16_t>(ParseNumber(value, "a port", UINT16_MAX));
    if (option == "--forge") forging = std::chrono::seconds(ParseNumber(value, "a number of seconds", UINT16_MAX));
    if (option == "--seed") forging_seed = ParseNumber(value, "a seed", UINT32_MAX);
    if (option == "--daily") AddDailyFile(market, value);
  }

  MarketRouter router(std::move(market), port);
  router.Forge(forging, forging_seed);
  // Comes after the constructor has bound the port, because with port 0 the number is not known
  // before.
  std::puts(router.address().c_str());
  // Output to a pipe is buffered, so without this a program that waits for the address would not
  // get it.
  std::fflush(stdout);
  for (auto next = std::chrono::steady_clock::now();; router.Advance(1)) {
    // Each deadline is reckoned from the one before and not from the present, so the time a step
    // takes does not add up to a drift; after a delay, the missed steps follow at once.
    std::this_thread::sleep_until(next += std::chrono::seconds(1));
  }
}

}  // namespace
}  // namespace velmora::router

int main(int argc, char** argv) {
  const std::span<char*> arguments(argv + 1, argv + argc);
  using namespace velmora::router;
  if (std::ranges::any_of(arguments, [](std::string_view argument) { return argument == "--help"; })) {
    std::printf("%s\n\n%s\n", kUsage, kHelp);
    return 0;
  }
  // UsageError derives from std::runtime_error, so its handler must stay first, or a mistake in
  // the arguments would exit with 1 instead of 2.
  try {
    Run(arguments);
  } catch (const UsageError& mistake) {
    std::fprintf(stderr, "velmora-router: %s\n", mistake.what());
    return kUsageError;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velmora-router: %s\n", error.what());
    return kFailure;
  }
}
