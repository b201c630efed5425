#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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
  ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) const {
    const TempFolder folder;
    const std::filesystem::path copy = folder.PathOf(std::filesystem::path(program).filename().string());
    std::filesystem::copy_file(program, copy);
    std::string command = "cd " + Quoted(folder.path()) + " && LD_LIBRARY_PATH=" + Quoted(VELMORA_LIBRARY_DIR) +
                          " VELMORA_PASSWORD=secret " + Quoted(copy.string());
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    const int status = std::system((command + " >out.txt 2>err.txt").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder.ReadText("out.txt"), folder.ReadText("err.txt")};
  }

  router::MarketRouter& market = SharedMarket();

 private:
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
