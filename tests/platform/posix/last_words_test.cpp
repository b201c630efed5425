// Starts the probe with fork() and reads how it ended from its wait status, so it runs where the POSIX handlers are;
// the Windows handlers, whose crash line names an address, are left to a check by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace velmora {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizersReportCrashes = true;
#else
constexpr bool kSanitizersReportCrashes = false;
#endif

struct ProbeRun {
  int status = 0;
  std::string err;
};

// Runs one test of the probe, with nothing but its standard error kept, and no core file left behind.
ProbeRun RunProbe(const std::string& test) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const std::string filter = "--gtest_filter=" + test;
  const pid_t child = fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, STDOUT_FILENO);
    dup2(pipe_ends[1], STDERR_FILENO);
    close(pipe_ends[0]);
    execl(VELMORA_LAST_WORDS_PROBE, VELMORA_LAST_WORDS_PROBE, filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[1]);
  ProbeRun run;
  char chunk[4096];
  for (ssize_t read_now; (read_now = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) run.err.append(chunk, read_now);
  close(pipe_ends[0]);
  waitpid(child, &run.status, 0);
  return run;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST(LastWordsTest, ATestProgramThatEndsInsideATestSaysHowAndFails) {
  const struct {
    std::string test;
    std::string line;
    bool caught_under_sanitizers;
  } cases[] = {
      {"Probe.WritesThroughANullPointer",
       "last_words_probe (in Probe.WritesThroughANullPointer): crashed with SIGSEGV (invalid memory access)\n", false},
      {"Probe.Aborts", "last_words_probe (in Probe.Aborts): aborted (SIGABRT)\n", true},
      {"Probe.ThrowsFromANoexceptFunction",
       "last_words_probe (in Probe.ThrowsFromANoexceptFunction): "
       "std::terminate after an uncaught std::runtime_error: the probe threw\n",
       true},
      {"Probe.TerminatesWhileHandlingAnException",
       "last_words_probe (in Probe.TerminatesWhileHandlingAnException): "
       "std::terminate after an uncaught exception of an unknown type\n",
       true},
      {"Probe.ExitsInsideATest", "last_words_probe (in Probe.ExitsInsideATest): exited before its tests were done\n",
       true},
  };
  for (const auto& c : cases) {
    if (kSanitizersReportCrashes && !c.caught_under_sanitizers) continue;
    SCOPED_TRACE(c.test);
    const ProbeRun run = RunProbe(c.test);
    EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    EXPECT_EQ(CountOf(run.err, "last_words_probe ("), 1) << run.err;
  }
}

TEST(LastWordsTest, ATestProgramWhoseTestsAllRunEndsInSilence) {
  const ProbeRun run = RunProbe("NoSuchTest.*");
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(run.err.find("last_words_probe ("), std::string::npos) << run.err;
}

}  // namespace
}  // namespace velmora
