// velmora-watch as a user runs it.

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "end_to_end/examples/example_fixture.h"

namespace velmora {
namespace {

using testing::HasSubstr;
using testing::Not;

class WatchTest : public ExampleFixture {
 protected:
  ProgramRun Watch(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--server", market.address(), "--records", "3"});
    return Run(VELMORA_WATCH, arguments);
  }
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The names of a header, without its time.
std::string FieldsOf(const std::string& header) { return header.substr(header.find(',') + 1); }

TEST_F(WatchTest, NamesEachColumnByAFieldThatItTakes) {
  const struct {
    const char* request;
    const char* header;
  } cases[] = {
      {"MACD(ABC,Close,12,26,9),D", "Time,MA1,MA2,MACD,Signal,Diff"},
      {"STOC(ABC,14,3),D", "Time,Raw,StocK,StocD"},
      {"BB(ABC,Close,20,2),D", "Time,Basis,Upper,Lower"},
      {"PSAR(ABC,Close,0.02,0.02,0.2,0,0,0,0),D", "Time,PSAR,ACCEL,SOS,EOS,TOZ,BOZ,PAE,PITL,PITS,PROFIT,BASIS,PTTYPE"},
      {"ABC,D", "Time,Open,High,Low,Close,Volume"},
  };
  for (const auto& [request, header] : cases) {
    const ProgramRun usual = Watch({request});
    ASSERT_EQ(usual.exit_code, 0) << request << '\n' << usual.err;
    EXPECT_EQ(FirstLine(usual.out), header);
    const ProgramRun named = Watch({"--fields", FieldsOf(header), request});
    EXPECT_EQ(named.out, usual.out) << request;
  }
}

TEST_F(WatchTest, SaysWhyARequestGivesNoSeries) {
  const std::pair<const char*, const char*> cases[] = {
      {"FOO,D", "unknown symbol 'FOO'"},
      {"MA(FOO,Close,10),D", "unknown symbol 'FOO'"},
      {"(ABC - FOO),5", "unknown symbol 'FOO'"},
      {"MA(ABC,20),D", "bad request 'MA(ABC,20),D'"},
  };
  for (const auto& [request, reason] : cases) {
    const ProgramRun run = Watch({request});
    EXPECT_NE(run.exit_code, 0) << request;
    EXPECT_THAT(run.err, HasSubstr(reason));
  }
}

TEST_F(WatchTest, RefusesWrongOptionsBeforeConnecting) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--server", "127.0.0.1:port", "ABC"}, "the port of --server takes a number"},
      {{"--server", "127.0.0.1:70000", "ABC"}, "the port of --server takes a number"},
      {{"--server", market.address(), "--set", "books", "ABC"}, "unknown kind of set 'books'"},
      {{"--server", market.address(), "--set", "top", "--fields", "Last", "MostActive"}, "--fields goes with"},
  };
  for (const auto& [arguments, complaint] : cases) {
    const ProgramRun run = Run(VELMORA_WATCH, arguments);
    EXPECT_NE(run.exit_code, 0) << complaint;
    EXPECT_THAT(run.err, HasSubstr(complaint));
    EXPECT_THAT(run.err, Not(HasSubstr("Connecting")));
  }
}

TEST_F(WatchTest, HelpShowsTheUsage) {
  const ProgramRun run = Run(VELMORA_WATCH, {"--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, testing::StartsWith("usage: velmora-watch [--server HOST:PORT]"));
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace velmora
