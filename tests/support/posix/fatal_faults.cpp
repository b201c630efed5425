#include <signal.h>
#include <unistd.h>

#include <array>

#include "support/last_words.h"

namespace velmora {
namespace {

struct FatalSignal {
  int number;
  std::string_view what;
};

constexpr std::array kFatalSignals = {
    FatalSignal{SIGSEGV, "crashed with SIGSEGV (invalid memory access)"},
    FatalSignal{SIGBUS, "crashed with SIGBUS (invalid memory access)"},
    FatalSignal{SIGFPE, "crashed with SIGFPE (arithmetic fault)"},
    FatalSignal{SIGILL, "crashed with SIGILL (illegal instruction)"},
    FatalSignal{SIGABRT, "aborted (SIGABRT)"},
};

// The sanitizers report faults of memory themselves, and better; only an abort is left to us.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizersReportFaults = true;
#else
constexpr bool kSanitizersReportFaults = false;
#endif

// Says which, then lets the signal end the program as it would have.
void OnFatalSignal(int number) {
  for (const FatalSignal& fatal : kFatalSignals) {
    if (fatal.number == number) SayLastWords(fatal.what);
  }
  signal(number, SIG_DFL);
  raise(number);
}

// A stack that has overflowed leaves none for the handler.
void GiveHandlersAStackOfTheirOwn() {
  static char stack[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  sigaltstack(&alternate, nullptr);
}

}  // namespace

void CatchFatalFaults() {
  GiveHandlersAStackOfTheirOwn();
  struct sigaction action {};
  action.sa_handler = &OnFatalSignal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const FatalSignal& fatal : kFatalSignals) {
    if (!kSanitizersReportFaults || fatal.number == SIGABRT) sigaction(fatal.number, &action, nullptr);
  }
}

void WriteToStandardError(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    if (written <= 0) return;
    line.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace velmora
