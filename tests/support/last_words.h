#pragma once

#include <string_view>

namespace velmora {

// Makes a test program that ends before its tests are done leave one line on standard error that says how, and in
// which test: a crash, an abort, std::terminate, or an exit from inside a test. GoogleTest reports the failures that it
// catches itself, but a program that ends in any of these ways would otherwise end in silence, and ctest would have
// nothing to show of it but the exit code. Such an exit ends the program with exit code 1, so that it cannot pass.
class LastWords {
 public:
  // After GoogleTest has read its flags. A child process that runs a death test is left as it is: ending there is
  // what the test expects, and the parent reports it.
  explicit LastWords(std::string_view program_path);

  // RUN_ALL_TESTS() has returned; an exit from now on is the ordinary one.
  void TestsDone();
};

// Writes "PROGRAM (in TEST): WHAT" with calls that a fault handler may make. Only the first call writes, so that a
// fault in the handling of another leaves one line.
void SayLastWords(std::string_view what);

// Installs the handlers of this system's faults, which call SayLastWords().
void CatchFatalFaults();

// Writes all of `line`, without a lock that the faulting thread may hold.
void WriteToStandardError(std::string_view line);

}  // namespace velmora
