// A test program that ends in each of the ways that a test program must not, one test for each, so that a test can
// run it with --gtest_filter and read the line that it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace velmora {
namespace {

void Throw() { throw std::runtime_error("the probe threw"); }

// An exception may not leave here, so the throw below ends the program.
void LetNothingThrough() noexcept { Throw(); }

TEST(Probe, WritesThroughANullPointer) {
  int* volatile nowhere = nullptr;
  *nowhere = 1;
}

TEST(Probe, Aborts) { std::abort(); }

TEST(Probe, ThrowsFromANoexceptFunction) { LetNothingThrough(); }

TEST(Probe, TerminatesWhileHandlingAnException) {
  try {
    throw 42;
  } catch (...) {
    std::terminate();
  }
}

TEST(Probe, ExitsInsideATest) { std::exit(0); }

}  // namespace
}  // namespace velmora
