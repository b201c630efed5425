// velmora-watch: prints one set as CSV, and then its changes. A host that uses only the library's public interface.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iomanip>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "options.h"
#include "session.h"
#include "views.h"

namespace watch {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 30s;
constexpr auto kGlance = 100ms;
constexpr int kMostSettlingGlances = 5;
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
// As a shell reports a program that a signal ended.
constexpr int kEndedBySignal = 128;

// The signal that asked us to end, or 0. A handler may only set it, and the loops look at it each glance.
std::atomic<int> ending_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnEndingSignal(int signal) {
  ending_signal = signal;
  std::signal(signal, SIG_DFL);  // A second one ends us at once.
}

// Thrown to leave through the destructors, which shut the library down.
struct Ended {
  int signal;
};

void ThrowIfEnded() {
  if (const int signal = ending_signal) throw Ended{signal};
}

// The library groups the digits of a count by threes, "104,300"; the CSV gives every number as plain digits.
std::string WithoutGrouping(std::string cell) {
  static const std::regex grouped("-?[0-9]{1,3}(,[0-9]{3})+");
  if (std::regex_match(cell, grouped)) std::erase(cell, ',');
  return cell;
}

void Print(const Row& row) {
  const char* separator = "";
  for (const std::string& grouped : row) {
    const std::string cell = WithoutGrouping(grouped);
    std::cout << std::exchange(separator, ",");
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
      std::cout << cell;
    } else {
      std::cout << std::quoted(cell, '"', '"');
    }
  }
  std::cout << '\n';
}

void AwaitCompletion(const View& view, WakeUp& changed) {
  for (auto last_heard = Clock::now();;) {
    if (changed.Wait(kGlance)) last_heard = Clock::now();
    ThrowIfEnded();
    if (const std::string title = view.Title(); title.find("Not Found") != std::string::npos) {
      throw std::runtime_error("unknown symbol: " + title);
    }
    if (view.IsComplete()) return;
    if (Clock::now() - last_heard > kPatience) throw std::runtime_error("no answer for " + view.Title());
  }
}

// Reading asks for names that are not known yet, so this reads until the table stands still.
std::vector<Row> ReadSettled(const View& view, WakeUp& changed) {
  std::vector<Row> rows = view.Rows();
  for (int glance = 0; glance < kMostSettlingGlances && changed.Wait(kGlance); ++glance) rows = view.Rows();
  return rows;
}

void PrintChanges(std::vector<Row> rows, std::vector<Row>& shown) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i >= shown.size() || rows[i] != shown[i]) Print(rows[i]);
  }
  std::cout.flush();
  shown = std::move(rows);
}

void Watch(const Options& options) {
  Session session(options);
  session.Open(ThrowIfEnded);
  WakeUp changed;
  const auto view = View::Open(options, changed);
  AwaitCompletion(*view, changed);

  std::vector<Row> shown;
  Print(view->Header());
  PrintChanges(ReadSettled(*view, changed), shown);
  for (const auto end = Clock::now() + std::chrono::seconds(options.follow_seconds); Clock::now() < end;) {
    if (changed.Wait(kGlance)) PrintChanges(view->Rows(), shown);
    if (ending_signal) return;
  }
}

}  // namespace
}  // namespace watch

int main(int argc, char** argv) {
  using namespace watch;
  Options options;
  try {
    options = Options::Parse({argv + 1, argv + argc});
  } catch (const std::invalid_argument& mistake) {
    std::cerr << "velmora-watch: " << mistake.what() << '\n';
    return kUsageError;
  }
  if (options.help) {
    std::cout << kUsage << "\n\n" << kHelp << '\n';
    return 0;
  }
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, OnEndingSignal);
  try {
    Watch(options);
  } catch (const Ended&) {
    // Reported below, once the session has shut down.
  } catch (const std::exception& failure) {
    std::cerr << "velmora-watch: " << failure.what() << '\n';
    return kFailure;
  }
  std::cout.flush();
  return ending_signal ? kEndedBySignal + ending_signal : 0;
}
