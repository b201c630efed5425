/*
 * Tracks the running test through a GoogleTest listener and turns an early end of the program into
 * one line on standard error. The constructor hooks std::terminate, process exit and the system's
 * faults, and each of these paths ends in SayLastWords(). That function builds its line from fixed
 * buffers, and one atomic flag lets just the first caller write.
 */
#include "support/last_words.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/path.h"
#include "platform/process.h"

namespace velmora {
namespace {

// Fixed buffers, so that a fault handler reads them without allocating.
template <size_t kSize>
class Line {
 public:
  void Append(std::string_view text) {
    // One character stays unused, so a Line<64> takes 63; text beyond that is cut off.
    const size_t room = kSize - 1 - length_;
    const size_t taken = std::min(room, text.size());
    std::copy_n(text.data(), taken, text_ + length_);
    length_ += taken;
  }
  void Clear() { length_ = 0; }
  std::string_view view() const { return {text_, length_}; }

 private:
  char text_[kSize] = {};
  size_t length_ = 0;
};

Line<64> program;
Line<256> running_test;
// Stays 0 in a process started to run a death test, and a forked child inherits its parent's
// number. Neither equals the process's own number, so such a child says nothing.
uint32_t main_process = 0;
std::atomic<bool> tests_done = false;
std::atomic<bool> said = false;

class TestTracker final : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    running_test.Clear();
    running_test.Append(test.test_suite_name());
    running_test.Append(".");
    running_test.Append(test.name());
  }
  void OnTestEnd(const testing::TestInfo&) override { running_test.Clear(); }
};

std::string ReadableName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. It gives null when it fails,
  // and the raw name is used instead.
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
  return name ? name.get() : type.name();
}

// The type and the text of the exception being handled, when there is one.
std::string CurrentException() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "without an exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& exception) {
    return "after an uncaught " + ReadableName(typeid(exception)) + ": " + exception.what();
  } catch (...) {
    return "after an uncaught exception of an unknown type";
  }
}

[[noreturn]] void OnTerminate() {
  SayLastWords("std::terminate " + CurrentException());
  // The abort raises SIGABRT, whose handler calls SayLastWords() again; the flag set by the first
  // call keeps that silent.
  std::abort();
}

void OnExit() {
  if (tests_done || CurrentProcessNumber() != main_process) return;  // Or the child of a death test.
  SayLastWords("exited before its tests were done");
  // std::_Exit flushes no streams, so output still buffered would be lost without this. Calling
  // std::exit again from an exit handler is undefined.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

LastWords::LastWords(std::string_view program_path) {
  program.Append(FileNameOf(program_path));
  if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
  main_process = CurrentProcessNumber();
  // GoogleTest's listener list takes ownership of the tracker and deletes it.
  testing::UnitTest::GetInstance()->listeners().Append(new TestTracker);
  std::set_terminate(&OnTerminate);
  std::atexit(&OnExit);
  CatchFatalFaults();
}

void LastWords::TestsDone() { tests_done = true; }

void SayLastWords(std::string_view what) {
  if (CurrentProcessNumber() != main_process || said.exchange(true)) return;
  // At their longest the names take 63 + 255 characters and the punctuation around them 8, which
  // leaves 511 - 326 = 185 for `what` and the newline.
  Line<512> line;
  line.Append(program.view());
  if (running_test.view().empty()) {
    line.Append(tests_done ? " (after the tests): " : " (outside any test): ");
  } else {
    line.Append(" (in ");
    line.Append(running_test.view());
    line.Append("): ");
  }
  line.Append(what);
  line.Append("\n");
  WriteToStandardError(line.view());
}

}  // namespace velmora
