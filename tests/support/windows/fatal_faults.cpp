#include <windows.h>

#include <csignal>
#include <cstdio>

#include "support/last_words.h"

namespace velmora {
namespace {

LPTOP_LEVEL_EXCEPTION_FILTER earlier_filter = nullptr;

// The library's network and dispatch threads catch their own faults, and end the process themselves.
LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* fault) {
  char what[96];
  std::snprintf(what, sizeof what, "crashed with structured exception 0x%08lX at %p",
                static_cast<unsigned long>(fault->ExceptionRecord->ExceptionCode),
                fault->ExceptionRecord->ExceptionAddress);
  SayLastWords(what);
  return earlier_filter ? earlier_filter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) { SayLastWords("aborted"); }

}  // namespace

void CatchFatalFaults() {
  earlier_filter = SetUnhandledExceptionFilter(&OnUnhandledFault);
  std::signal(SIGABRT, &OnAbort);
}

void WriteToStandardError(std::string_view line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  while (!line.empty()) {
    DWORD written = 0;
    if (!WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written == 0) return;
    line.remove_prefix(written);
  }
}

}  // namespace velmora
