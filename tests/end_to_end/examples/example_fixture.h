#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "router/market_router.h"
#include "support/temp_folder.h"

namespace velmora {

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the example programs as a user would, each time from a new folder, since the library keeps its files beside its
// host. They all talk to one market, which stands still.
class ExampleFixture : public testing::Test {
 protected:
  // A program that runs until it ends by itself, or until the test sends it a signal.
  class RunningProgram {
   public:
    RunningProgram(const std::string& command, const TempFolder& folder) : folder_(folder) {
      pid_ = fork();
      if (pid_ == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
    }
    ~RunningProgram() {
      if (!ended_) End(SIGKILL);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    std::string out() const { return folder_.Has("out.txt") ? folder_.ReadText("out.txt") : ""; }
    // Sends the signal to the program alone, by its pid, and waits for its end.
    ProgramRun End(int signal) {
      kill(pid_, signal);
      int status = 0;
      waitpid(pid_, &status, 0);
      ended_ = true;
      return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out(), folder_.ReadText("err.txt")};
    }

   private:
    const TempFolder& folder_;
    pid_t pid_ = -1;
    bool ended_ = false;
  };

  ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) const {
    const TempFolder folder;
    const int status = std::system(Command(program, arguments, folder).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.ReadText("out.txt"), folder.ReadText("err.txt")};
  }

  // The program runs in `folder`, which must outlive it.
  std::unique_ptr<RunningProgram> Start(const std::string& program, const std::vector<std::string>& arguments,
                                        const TempFolder& folder) const {
    return std::make_unique<RunningProgram>(Command(program, arguments, folder), folder);
  }

  router::MarketRouter& market = SharedMarket();

 private:
  static std::string Command(const std::string& program, const std::vector<std::string>& arguments,
                             const TempFolder& folder) {
    const std::filesystem::path copy = folder.PathOf(std::filesystem::path(program).filename().string());
    std::filesystem::copy_file(program, copy);
    // The shell becomes the program, so that its pid is the program's.
    std::string command = "cd " + Quoted(folder.path()) +
                          " && exec env LD_LIBRARY_PATH=" + Quoted(VELMORA_LIBRARY_DIR) + " VELMORA_PASSWORD=secret " +
                          Quoted(copy.string());
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return command + " >out.txt 2>err.txt";
  }

  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  static router::MarketRouter& SharedMarket() {
    static auto& shared = *new router::MarketRouter(router::Market(ETime::FromCalendar(2003, 6, 18, 22, 0, 0)));
    return shared;
  }
};

}  // namespace velmora
