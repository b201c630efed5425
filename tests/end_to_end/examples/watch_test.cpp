// velmora-watch as a user runs it.

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "end_to_end/examples/example_fixture.h"
#include "foundation/etime.h"
#include "foundation/text.h"

namespace velmora {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

class WatchTest : public ExampleFixture {
 protected:
  // Runs the program against the shared market with three records. These options go in front, so a
  // test that passes --records again overrides the 3, as the later one counts.
  ProgramRun Watch(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--server", market.address(), "--records", "3"});
    return Run(VELMORA_WATCH, arguments);
  }
};

// Gives the whole text if it has no line end, since substr then gets npos as its length.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The line end that closes the text makes no empty line of its own, so a header and three rows
// count as four.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The rows of a series that have a value, by their times.
std::vector<std::string> TimesWithValues(const std::string& out) {
  std::vector<std::string> times;
  const std::vector<std::string> lines = LinesOf(out);
  // Starts at 1 to pass over the header.
  for (size_t row = 1; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    const size_t comma = line.find(',');
    // A row such as "2003-06-17 16:00:00,,,,," has nothing but commas after its time and is left
    // out. So is a line without a comma, as a search from npos finds nothing.
    if (line.find_first_not_of(',', comma) != std::string::npos) times.push_back(line.substr(0, comma));
  }
  return times;
}

// A document that cannot be opened gives an empty text, so the caller's search for its example
// fails instead.
std::string ReadDocument(const std::string& name) {
  std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/docs/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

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
    // The names that the header shows are passed back as --fields and must give the same output to
    // the byte, so a user can copy them from there.
    const ProgramRun named = Watch({"--fields", FieldsOf(header), request});
    EXPECT_EQ(named.out, usual.out) << request;
  }
}

// Time is the first column of every series; naming it picks no field of the series, which ticks have by that name.
TEST_F(WatchTest, NamingTimeShowsItOnceInFront) {
  // The third case writes "time" in lower case and still expects "Time" in the header.
  const struct {
    const char* request;
    const char* fields;
    const char* header;
  } cases[] = {
      {"ABC,D", "Time", "Time"},
      {"ABC,D", "Time,Close", "Time,Close"},
      {"ABC,0", "time,Price,Size", "Time,Price,Size"},
  };
  for (const auto& [request, fields, header] : cases) {
    const ProgramRun named = Watch({"--fields", fields, request});
    ASSERT_EQ(named.exit_code, 0) << request << ' ' << fields << '\n' << named.err;
    const std::vector<std::string> lines = LinesOf(named.out);
    ASSERT_EQ(lines.size(), 4u) << named.out;
    EXPECT_EQ(lines[0], header);
    // With Time alone there is no second run to compare with, as FieldsOf would find no comma and
    // give back "Time" itself. The row is checked by its form instead: a date, a space and eight
    // characters of digits and colons. With more fields, leaving Time out must give the same
    // output.
    if (std::string_view(header).find(',') == std::string_view::npos) {
      EXPECT_THAT(lines[3], testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}"));
    } else {
      EXPECT_EQ(named.out, Watch({"--fields", FieldsOf(header), request}).out) << request << ' ' << fields;
    }
  }
}

// An indicator has no request pending while its input loads; the series tells when the range that it asked is there.
TEST_F(WatchTest, AnIndicatorShowsTheValuesOfWhatItsInputLoadsFirst) {
  // Each hourly bar of a day shows the pivot that the day before gives, and the newest day needs a bar after it.
  const ProgramRun run = Watch({"--records", "30", "PVT(ABC,D,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0),60"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 31u) << run.out;
  // The first ten characters of a time are its date.
  const std::string newest_day = lines.back().substr(0, 10);
  int older = 0;
  for (size_t row = 1; row < lines.size(); ++row) {
    if (lines[row].starts_with(newest_day)) continue;
    ++older;
    // The first value after the time must be a number; a row whose pivot is still empty has two
    // commas in a row there and does not match.
    EXPECT_THAT(lines[row], testing::MatchesRegex("[-0-9: ]+,[0-9]+\\.?[0-9]*,.*")) << "no pivot";
  }
  // If all 30 rows were of the newest day, the loop would have checked nothing.
  EXPECT_GT(older, 0) << run.out;
}

// The library groups the digits of counts in its texts; the CSV never does.
TEST_F(WatchTest, ACountIsPlainDigits) {
  const int64_t volume = *market.RecordOf("ABC").days.back().volume;
  // Below a thousand there are no groups of digits, and the comparison would prove nothing.
  ASSERT_GE(volume, 1000);
  const ProgramRun snapshot = Watch({"--set", "snapshot", "--fields", "Volume", "ABC"});
  EXPECT_EQ(snapshot.out, Format("Volume\n%lld\n", static_cast<long long>(volume))) << snapshot.err;

  // A market of its own, moved on until one of the quotes of its book is for a thousand or more.
  router::Market moving(ETime::FromCalendar(2003, 6, 18, 22, 0, 0));
  const auto quotes_a_thousand = [&] {
    return std::ranges::any_of(moving.Find("ABC")->Quotes(), [](const TickEntry& quote) { return quote.Size >= 1000; });
  };
  // Ends after 600 steps even if no such quote comes, and the assertion below then reports it.
  for (int second = 0; second < 600 && !quotes_a_thousand(); ++second) moving.Step();
  ASSERT_TRUE(quotes_a_thousand());
  const router::MarketRouter deep(std::move(moving));
  const ProgramRun book = Run(VELMORA_WATCH, {"--server", deep.address(), "--set", "depth", "ABC"});
  ASSERT_EQ(book.exit_code, 0) << book.err;
  // A grouped number such as 1,200 would have to stand in quotation marks in a CSV, so none may
  // appear. The second check makes sure that a number of at least four digits was there to be
  // grouped.
  EXPECT_THAT(book.out, Not(HasSubstr("\""))) << book.out;
  EXPECT_THAT(book.out, testing::ContainsRegex(",[0-9]{4,},")) << book.out;
}

TEST_F(WatchTest, SaysWhereItLooksForARouter) {
  const TempFolder folder;
  // No --server is given, so the program has to search. The folder is declared first because the
  // running program refers to it until its end.
  const auto watch = Start(VELMORA_WATCH, {"ABC,D"}, folder);
  const auto said = [&] { return folder.Has("err.txt") ? folder.ReadText("err.txt") : std::string(); };
  using namespace std::chrono_literals;
  // Looks every 50 ms for at most 5 s, well within the 20 s of the search, so the signal comes
  // while the program is still looking. The file may not exist at first, as the shell creates it
  // only after the fork.
  for (int glance = 0; glance < 100 && said().empty(); ++glance) std::this_thread::sleep_for(50ms);
  const ProgramRun run = watch->End(SIGTERM);
  EXPECT_THAT(run.err,
              testing::StartsWith("velmora-watch: looking for a router for 20 s: those that VelmoraClient.ini"));
}

TEST_F(WatchTest, SaysWhyARequestGivesNoSeries) {
  // The unknown symbol is named alone, inside an indicator and inside an expression. In the last
  // case the symbol is known but the indicator lacks an argument, so the whole request is quoted.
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
  // 70000 is a number but above 65535, the highest port, and gets the same complaint as a word.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--server", "127.0.0.1:port", "ABC"}, "the port of --server takes a number"},
      {{"--server", "127.0.0.1:70000", "ABC"}, "the port of --server takes a number"},
      {{"--server", market.address(), "--set", "books", "ABC"},
       "unknown kind of set 'books'; the kinds are series, snapshot, depth, symbols, top"},
      {{"--server", market.address(), "--set", "top", "--fields", "Last", "MostActive"}, "--fields goes with"},
      {{"--server", market.address(), "--colour", "red", "ABC"}, "unknown option --colour"},
      {{"--server", market.address()}, "usage: velmora-watch"},
  };
  for (const auto& [arguments, complaint] : cases) {
    const ProgramRun run = Run(VELMORA_WATCH, arguments);
    EXPECT_EQ(run.exit_code, 2) << complaint;
    EXPECT_THAT(run.err, HasSubstr(complaint));
    // The shared market is running and would accept a connection, so this text would appear if the
    // options were checked too late.
    EXPECT_THAT(run.err, Not(HasSubstr("Connecting")));
  }
}

TEST_F(WatchTest, HelpShowsTheUsage) {
  for (const char* asking : {"--help", "-h"}) {
    const ProgramRun run = Run(VELMORA_WATCH, {asking});
    EXPECT_EQ(run.exit_code, 0) << asking;
    EXPECT_THAT(run.out, testing::StartsWith("usage: velmora-watch [--server HOST:PORT]")) << asking;
    // Help that was asked for goes to the standard output and is no error, unlike the usage that a
    // missing request brings with exit code 2.
    EXPECT_EQ(run.err, "") << asking;
  }
}

// Each option of the usage line has a line of the help of its own, which gives its default. Returns their number.
int CheckEachOptionHasADefault(const std::string& help) {
  const std::string usage = FirstLine(help);
  const std::vector<std::string> lines = LinesOf(help);
  // Matches a name right after an opening bracket, so an option nested in another's brackets, such
  // as [--seed N] within --forge, is found as well.
  static const std::regex option("\\[(--[a-z]+)");
  int options = 0;
  for (std::sregex_iterator found(usage.begin(), usage.end(), option), end; found != end; ++found, ++options) {
    const std::string name = (*found)[1].str();
    // The space after the name keeps an option from being taken for a longer one that begins
    // alike.
    const auto line =
        std::ranges::find_if(lines, [&](const std::string& text) { return text.starts_with("  " + name + " "); });
    EXPECT_NE(line, lines.end()) << name;
    // The expectation above does not stop the function, and the end of the list must not be read.
    if (line != lines.end()) {
      EXPECT_THAT(*line, HasSubstr("default: ")) << name;
    }
  }
  return options;
}

TEST_F(WatchTest, HelpGivesTheDefaultOfEveryOption) {
  const std::string help = Run(VELMORA_WATCH, {"--help"}).out;
  // The number guards the check itself: a usage line in which the pattern finds nothing would
  // otherwise pass without looking at an option.
  EXPECT_EQ(CheckEachOptionHasADefault(help), 6);
  EXPECT_THAT(help, HasSubstr("VELMORA_PASSWORD; default: "));
}

TEST_F(WatchTest, TheRouterShowsItsUsage) {
  const ProgramRun run = Run(VELMORA_ROUTER, {"--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(FirstLine(run.out),
            "usage: velmora-router [--port N] [--forge SECONDS [--seed N]] [--daily SYMBOL=FILE.csv]...");
  EXPECT_EQ(CheckEachOptionHasADefault(run.out), 4);
  EXPECT_EQ(run.err, "");
}

TEST_F(WatchTest, TheRouterTellsAWrongOptionFromAFailure) {
  // Exit code 2 means that the command line is wrong: a port that is no number or too high, an
  // unknown option, a missing value, or --daily without a symbol and "=". The last case is well
  // formed and fails only when its file is opened, which gives 1.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--port", "port"}, 2}, {{"--port", "70000"}, 2},    {{"--colour", "red"}, 2},
      {{"--forge"}, 2},        {{"--daily", "ABC.csv"}, 2}, {{"--daily", "ABC=/nonexistent/ABC.csv"}, 1},
  };
  for (const auto& [arguments, exit_code] : cases) {
    // Run waits for the program to end, so the router must give up by itself in each case instead
    // of starting to serve.
    const ProgramRun run = Run(VELMORA_ROUTER, arguments);
    EXPECT_EQ(run.exit_code, exit_code) << arguments.front() << ' ' << arguments.back();
    EXPECT_THAT(run.err, testing::StartsWith("velmora-router: "));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(WatchTest, ANumberShowsItsValueWithoutATime) {
  const std::pair<const char*, const char*> cases[] = {
      {"2.5,D", ",2.5,2.5,2.5,2.5,2.5\n"},
      {"3M,D", ",3,3,3,3,3\n"},
  };
  for (const auto& [request, row] : cases) {
    const ProgramRun run = Watch({request});
    ASSERT_EQ(run.exit_code, 0) << request << '\n' << run.err;
    // The row is repeated three times because Watch asks for three records. Each begins with a
    // comma, as its time is empty, and the number fills all five fields.
    EXPECT_EQ(run.out, std::string("Time,Open,High,Low,Close,Volume\n") + row + row + row) << request;
  }
}

TEST_F(WatchTest, ADateWindowShowsValuesOnlyWithinIt) {
  // The market stands at 2003-06-18 22:00:00 and has ticks of three days.
  const struct {
    const char* request;
    const char* from;
    const char* to;
    bool shows_some;
  } cases[] = {
      {"DT(ABC|6/18/2003 21:59:40|6/18/2003 21:59:50)", "2003-06-18 21:59:40", "2003-06-18 21:59:50", true},
      {"DT(ABC|1/2/2003|6/17/2003 16:00)", "2003-01-02 00:00:00", "2003-06-17 16:00:00", false},
      {"DT(ABC|6/10/2003|6/13/2003 16:00),D", "2003-06-10 00:00:00", "2003-06-13 16:00:00", true},
  };
  for (const auto& [request, from, to, shows_some] : cases) {
    const ProgramRun run = Watch({"--records", "60", request});
    ASSERT_EQ(run.exit_code, 0) << request << '\n' << run.err;
    const std::vector<std::string> shown = TimesWithValues(run.out);
    // Checked before the times, since the loop below has nothing to say about an empty result.
    EXPECT_EQ(shown.empty(), !shows_some) << request << '\n' << run.out;
    for (const std::string& time : shown) {
      // The times compare as text because they have a fixed width and run from the year down to
      // the second: "2003-06-17 16:00:00" sorts before "2003-06-18 21:59:40".
      EXPECT_TRUE(time >= from && time <= to) << request << " shows " << time;
    }
  }
}

// The documents' example, against a market that has traded for some days since the window, as the demo's has.
TEST_F(WatchTest, TheDocumentedDateWindowShowsItsDays) {
  // Group 1 is the request without its backticks, groups 2 to 4 are month, day and year of the
  // start, and 5 to 7 those of the end. What follows the end date, such as a time of day, is
  // skipped.
  static const std::regex example("`(DT\\(ABC\\|(\\d+)/(\\d+)/(\\d+)\\|(\\d+)/(\\d+)/(\\d+)[^`]*\\),D)`");
  const std::string document = ReadDocument("requests.md");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(document, found, example));
  const auto number = [&](int part) { return std::stoi(found[part].str()); };
  // A date alone sorts before every time of that day, as it is the shorter text with the same
  // beginning, so the first day is included whole.
  const std::string from = Format("%04d-%02d-%02d", number(4), number(2), number(3));
  const std::string after_to = Format("%04d-%02d-%02d 23:59:59", number(7), number(5), number(6));
  const ETime window_end = ETime::FromCalendar(number(7), number(5), number(6), 22, 0, 0);
  // This market stands ten days after the last day of the window, so the window lies wholly in its
  // past.
  router::MarketRouter later(router::Market(ETime(window_end.value() + 10 * ETime::kDay)));

  const ProgramRun run = Run(VELMORA_WATCH, {"--server", later.address(), "--records", "40", found[1].str()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> shown = TimesWithValues(run.out);
  EXPECT_GE(shown.size(), 5u) << run.out;
  for (const std::string& time : shown) EXPECT_TRUE(time >= from && time < after_to) << time;
}

TEST_F(WatchTest, AnEndingSignalShutsTheFollowDown) {
  using namespace std::chrono_literals;
  // The codes follow the shell's custom of 128 plus the signal's number: 128 + 2 = 130 and 128 +
  // 15 = 143. The program has to exit with them itself, because End gives -1 for one that the
  // signal killed.
  for (const auto& [signal, exit_code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    const TempFolder folder;
    const auto watch =
        Start(VELMORA_WATCH, {"--server", market.address(), "--records", "3", "--follow", "60", "ABC,D"}, folder);
    // The header comes once the set is complete, just before the follow.
    for (int glance = 0; glance < 300 && watch->out().empty(); ++glance) std::this_thread::sleep_for(100ms);
    // The wait above lasts at most 30 s, less than the 60 given to --follow, so the program is
    // still following when the signal is sent.
    ASSERT_THAT(watch->out(), testing::StartsWith("Time,"));
    const ProgramRun run = watch->End(signal);
    EXPECT_EQ(run.exit_code, exit_code);
    // These closing lines show that the signal led to an orderly end.
    EXPECT_THAT(run.err, EndsWith("Shutting Down...\nShut Down\n"));
  }
}

}  // namespace
}  // namespace velmora
