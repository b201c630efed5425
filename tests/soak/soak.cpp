// soak SECONDS [FORGING_SECONDS [SEED]]: host threads use sets of every kind while the router floods, drops the link,
// falls silent and cuts frames. Afterwards the series must equal the market's record, memory must be steady, and no
// operator may be left. Then the router forges frames among its own for a minute, or for FORGING_SECONDS, drawn by SEED
// or else by a seed that it reports: every set must print again soon after, the rows that owe nothing to the forged
// time must equal the market's record, and every set must come to show what that of a fresh client shows.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <thread>

#include "end_to_end/market/expected_series.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "router/market_router.h"
#include "soak/followed_sets.h"
#include "soak/fresh_host.h"
#include "soak/restless_host.h"
#include "support/recording_host.h"
#include "velmora/velmora_client.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using router::MarketRouter;
using std::chrono::steady_clock;

constexpr uint32_t kHostThreads = 4;
// Keeps the market ahead of the library's clock, so that no window ends in a bar that has not begun.
constexpr uint32_t kSomeMinutes = 427;

// What the second half of the storm may add to the resident memory. The router and the library both retain ticks, in
// arrays that grow by doubling.
constexpr int64_t kBytesPerTick = 128;
constexpr int64_t kSlackBytes = 8 << 20;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsJudged = false;  // Most of it is the sanitizer's.
#else
constexpr bool kMemoryIsJudged = true;
#endif

void Report(const char* name, int64_t value) {
  std::puts(Format("%s %d", name, value).c_str());
  std::fflush(stdout);
}
void Complain(const std::string& text) { std::fprintf(stderr, "soak: %s\n", text.c_str()); }

int64_t ResidentBytes() {
  int64_t size = 0, pages = 0;
  std::ifstream("/proc/self/statm") >> size >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// For what is slow by design, or dear to look at.
template <class Predicate>
bool HoldsBy(steady_clock::time_point limit, Predicate holds) {
  while (!holds()) {
    if (steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(200ms);
  }
  return true;
}

// Floods the client, and every few seconds does something worse.
class Storm {
 public:
  explicit Storm(MarketRouter& market) : market_(market) {}

  // Returns the number of ticks traded.
  int64_t Rage(std::chrono::milliseconds duration) {
    constexpr uint32_t kSecondsPerBurst = 5, kStocks = 3;
    int64_t ticks = 0;
    for (const auto end = steady_clock::now() + duration; steady_clock::now() < end;) {
      market_.Advance(kSecondsPerBurst);
      ticks += kSecondsPerBurst * kStocks * router::Market::kTicksPerSecond;
      std::this_thread::sleep_for(10ms);
      if (steady_clock::now() >= next_blow_) Strike();
    }
    return ticks;
  }

 private:
  void Strike() {
    switch (blows_++ % 3) {
      case 0:
        market_.CutLinks();
        break;
      case 1:
        market_.DropLinks();
        break;
      default:
        market_.FallSilent(6s);  // The library notices after five.
    }
    next_blow_ = steady_clock::now() + 5s;
  }

  MarketRouter& market_;
  uint32_t blows_ = 0;
  steady_clock::time_point next_blow_ = steady_clock::now() + 2s;
};

// Returns whether memory was steady.
bool Weather(MarketRouter& market, std::chrono::milliseconds duration) {
  std::atomic<uint32_t> opened = 0;
  std::vector<std::jthread> hosts;
  for (uint32_t seed = 1; seed <= kHostThreads; ++seed) {
    hosts.emplace_back([&opened, seed](std::stop_token stop) { opened += RunRestlessHost(stop, seed); });
  }
  Storm storm(market);
  const int64_t early_ticks = storm.Rage(duration / 2);
  const int64_t halfway = ResidentBytes();
  const int64_t late_ticks = storm.Rage(duration / 2);
  const int64_t growth = ResidentBytes() - halfway, allowed = late_ticks * kBytesPerTick + kSlackBytes;
  hosts.clear();

  Report("ticks", early_ticks + late_ticks);
  Report("sets_opened", opened);
  Report("resident_growth_kb", growth / 1024);
  Report("allowed_growth_kb", allowed / 1024);
  return !kMemoryIsJudged || growth <= allowed;
}

std::string Difference(const TRecordSet* set, const Series& series, const Rows& record) {
  if (!set) return "it did not open";
  const Rows read = ReadWindow(*set, series.fields);
  const auto rows = std::min(std::max(std::ssize(read), ptrdiff_t{series.window}), std::ssize(record));
  return FirstDifference(read, std::span(record.end() - rows, record.end()));
}

int CountMismatches(const Sets& sets, const MarketRouter& market, const char* which) {
  const router::Stock abc = market.RecordOf("ABC"), xyz = market.RecordOf("XYZ");
  const auto limit = steady_clock::now() + 30s;
  int mismatches = 0;
  for (size_t i = 0; i < sets.size(); ++i) {
    const Rows record = kSeries[i].expected(abc, xyz);
    std::string difference;
    if (HoldsBy(limit, [&] { return (difference = Difference(sets[i].get(), kSeries[i], record)).empty(); })) continue;
    Complain(Format("%s, %s: %s", kSeries[i].request, which, difference));
    ++mismatches;
  }
  return mismatches;
}

std::string OperatorStats() {
  char line[170];
  pVelmoraClient->GetStats(line, sizeof line);
  return line;
}

// The line has no count of indicators, but one that is left keeps its input alive.
int CountOperators() {
  std::istringstream stats(OperatorStats());
  int total = 0, count = 0;
  for (std::string kind; std::getline(stats, kind, ':') && stats >> count;) {
    if (!kind.ends_with("TB")) total += count;  // Trading hours are kept for ever.
  }
  return total;
}

// Unused operators linger for up to a minute, and an input only begins to when its user has gone. Those that would
// stay longer end with the link.
int CountLeakedOperators(MarketRouter& market) {
  const auto limit = steady_clock::now() + 180s;
  while (!HoldsBy(steady_clock::now() + 10s, [] { return CountOperators() == 0; })) {
    if (steady_clock::now() > limit) {
      Complain("left: " + OperatorStats());
      break;
    }
    market.DropLinks();
  }
  return CountOperators();
}

// So that operators end during the storm too.
void ShortenLingering() {
  pVelmoraClient->SetParam(kParamIntradayLinger, 100);
  pVelmoraClient->SetParam(kParamTracesLinger, 100);
  pVelmoraClient->SetTimer(100);
}

// The time from which a series' rows owe nothing to what came before `moment`: the next bar, after as many bars as
// an average takes in.
ETime SettledFrom(std::string_view request, ETime moment) {
  struct Settling {
    std::string_view request;
    uint32_t bar;
    uint32_t bars_taken_in = 1;
  };
  constexpr uint32_t kMinute = ETime::kMinute;
  constexpr Settling kSettling[] = {
      {"ABC,1", kMinute},           {"XYZ,5", 5 * kMinute}, {"MA(ABC,Close,10),1", kMinute, 10},
      {"ABC - XYZ,5", 5 * kMinute}, {"ABC,D", ETime::kDay}, {"XYZ,W", ETime::kWeek},
  };
  const auto* settling = std::ranges::find(kSettling, request, &Settling::request);
  if (settling == std::end(kSettling)) return moment;  // Ticks.
  const uint32_t next_bar = (moment.value() / settling->bar + settling->bars_taken_in) * settling->bar;
  return ETime(next_bar);
}

Rows Since(ETime from, Rows rows) {
  std::erase_if(rows, [&](const Row& row) { return row.time < from; });
  return rows;
}

ETime LastTradeTime(const MarketRouter& market) { return market.RecordOf("ABC").ticks.back().GetETime(); }

// Returns the number of sets that never printed again.
int CountSilentSets(MarketRouter& market, const Listeners& sinks) {
  std::vector<uint32_t> before;
  for (const Listener& listener : sinks) before.push_back(listener.sink.heard());
  const auto limit = steady_clock::now() + 15s;
  const auto all_spoke = [&] {
    for (size_t i = 0; i < sinks.size(); ++i) {
      if (!sinks[i].quiet && sinks[i].sink.heard() == before[i]) return false;
    }
    return true;
  };
  while (!all_spoke() && steady_clock::now() < limit) {
    market.Advance(1);
    std::this_thread::sleep_for(50ms);
  }
  int silent = 0;
  for (size_t i = 0; i < sinks.size(); ++i) {
    if (sinks[i].quiet || sinks[i].sink.heard() != before[i]) continue;
    Complain(Format("%s printed nothing after the forgery", sinks[i].set));
    ++silent;
  }
  return silent;
}

int CountMismatchesSince(const Sets& sets, const MarketRouter& market, ETime moment) {
  const router::Stock abc = market.RecordOf("ABC"), xyz = market.RecordOf("XYZ");
  const auto limit = steady_clock::now() + 30s;
  int mismatches = 0;
  for (size_t i = 0; i < sets.size(); ++i) {
    const Series& series = kSeries[i];
    const ETime from = SettledFrom(series.request, moment);
    const Rows record = Since(from, series.expected(abc, xyz));
    std::string difference = sets[i] ? "" : "it did not open";
    const auto agrees = [&] {
      if (!sets[i]) return false;
      difference = FirstDifference(Since(from, ReadWindow(*sets[i], series.fields)), record);
      return difference.empty();
    };
    if (HoldsBy(limit, agrees)) continue;
    Complain(Format("%s, since %s: %s", series.request, from.Format(), difference));
    ++mismatches;
  }
  return mismatches;
}

// A client that logs on now has seen no forged frame. While the market stands still, every set must come to show what
// its set shows, within a minute and a quarter: the next repair may be a minute away. Returns the number that do not.
int CountDifferencesFromFresh(const MarketRouter& market, const Sets& series, const OtherSets& others) {
  const std::optional<Drawings> fresh = AskFreshHost(market.address());
  if (!fresh) {
    Complain("a fresh client drew nothing");
    return 1;
  }
  std::vector<std::string> differences(fresh->size());
  const auto agree = [&] {
    const Drawings ours = Draw(series, others);
    for (size_t i = 0; i < fresh->size(); ++i) differences[i] = FirstDifference(ours[i], (*fresh)[i]);
    return std::ranges::all_of(differences, &std::string::empty);
  };
  HoldsBy(steady_clock::now() + 75s, agree);
  int count = 0;
  for (size_t i = 0; i < fresh->size(); ++i) {
    if (differences[i].empty()) continue;
    Complain(Format("%s, against a fresh client: %s", (*fresh)[i].set, differences[i]));
    ++count;
  }
  return count;
}

// The router sends forged frames among its own, drawn by `seed`, and a new logon with all its replies comes among them.
// Returns the number of sets that did not recover.
int Forgery(MarketRouter& market, std::chrono::seconds duration, uint32_t seed) {
  Listeners sinks;
  Sets followed = OpenAllSeries();
  for (size_t i = 0; i < followed.size(); ++i) Follow(sinks, followed[i].get(), kSeries[i].request);
  const OtherSets others = OpenOtherSets(sinks);
  market.Forge(duration, seed);
  market.DropLinks();
  for (const auto end = steady_clock::now() + duration; steady_clock::now() < end;) {
    market.Advance(1);
    std::this_thread::sleep_for(10ms);
  }
  const ETime end_of_forgery = LastTradeTime(market);
  const int silent = CountSilentSets(market, sinks);
  market.Advance(kSomeMinutes);
  const int mismatches = CountMismatchesSince(followed, market, end_of_forgery);
  const int differences = CountDifferencesFromFresh(market, followed, others);
  for (auto& set : followed) set.reset();
  Report("silent_after_forgery", silent);
  Report("mismatches_after_forgery", mismatches);
  Report("differences_from_fresh", differences);
  return silent + mismatches + differences;
}

bool Soak(MarketRouter& market, const RecordedStatus& status, std::chrono::seconds duration,
          std::chrono::seconds forging, uint32_t forging_seed) {
  ShortenLingering();
  Sets veterans = OpenAllSeries();
  const bool steady = Weather(market, duration);
  if (!steady) Complain("resident memory keeps growing");

  market.Advance(kSomeMinutes);
  int mismatches = CountMismatches(veterans, market, "open throughout");
  Sets newcomers = OpenAllSeries();
  market.Advance(kSomeMinutes);
  mismatches += CountMismatches(newcomers, market, "opened afterwards");
  veterans.clear();
  newcomers.clear();
  const int unrecovered = Forgery(market, forging, forging_seed);
  const auto logons = static_cast<int64_t>(status.Count(Format("<logon %d>", int{kLogonSuccessful})));
  const int leaked = CountLeakedOperators(market);

  Report("reconnects", logons - 1);
  Report("mismatches", mismatches);
  Report("leaked_operators", leaked);
  return steady && mismatches == 0 && unrecovered == 0 && leaked == 0;
}

bool Run(std::chrono::seconds duration, std::chrono::seconds forging, uint32_t forging_seed) {
  Report("forging_seed", forging_seed);  // First, so that a run that hangs can be replayed too.
  MarketRouter market(router::Market(ETime::FromCalendar(2003, 6, 18, 22, 0, 0)));
  RecordedStatus status;
  const bool logged_on = LogOn(market.address(), status);
  if (!logged_on) Complain("cannot log on");
  const bool passed = logged_on && Soak(market, status, duration, forging, forging_seed);
  pVelmoraClient->Shutdown();
  return passed;
}

}  // namespace
}  // namespace velmora

// `soak --fresh ADDRESS` is the fresh client that the soak runs beside itself.
int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--fresh") return velmora::RunFreshHost(argv[2]);
  const int seconds = argc >= 2 && argc <= 4 ? std::atoi(argv[1]) : 0;
  const int forging = argc >= 3 ? std::atoi(argv[2]) : 60;
  const std::optional<int64_t> seed = argc == 4 ? velmora::ParseExactInt(argv[3]) : std::random_device()();
  if (seconds <= 0 || forging <= 0 || !seed || *seed < 0 || *seed > UINT32_MAX) {
    std::fputs("usage: soak SECONDS [FORGING_SECONDS [SEED]]\n", stderr);
    return 2;
  }
  const auto forging_seed = static_cast<uint32_t>(*seed);
  return velmora::Run(std::chrono::seconds(seconds), std::chrono::seconds(forging), forging_seed) ? 0 : 1;
}
