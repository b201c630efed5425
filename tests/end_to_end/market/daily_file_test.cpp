/*
 * Checks how daily price text is parsed into days, and which line an error names.
 */
#include "router/daily_file.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

const std::string kHeader = "date,open,high,low,close,volume\r\n";

TEST(DailyFileTest, ReadsCentsAndAbsentValues) {
  // Prices become whole cents: 0.29 must give 29, although 0.29 * 100 falls just below 29 in
  // binary floating point. Days count from 0 at 1801-01-01, so 1801-01-03 is 2.
  const auto days = router::ParseDailyFile(kHeader + "1801-01-03,0.29,10.5,,-1.15,4000000000\n\n");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_THAT(days[0], testing::FieldsAre(2u, 29, 1050, std::nullopt, -115, 4'000'000'000u, std::nullopt, 12));
}

TEST(DailyFileTest, NamesWhatIsWrong) {
  const std::pair<std::string, const char*> cases[] = {
      {"date,close\n", "line 1"},
      {kHeader, "no days"},
      {kHeader + "2003-02-30,1,1,1,1,1\n", "line 2"},
      {kHeader + "2003-06-18,1,1,1,1\n", "line 2"},
      {kHeader + "2003-06-18,1,1,x,1,1\n", "line 2"},
      {kHeader + "2003-06-18,1,1,1,1,1\n2003-06-18,1,1,1,1,1\n", "line 3"},
  };
  for (const auto& bad : cases) {
    EXPECT_THAT([&] { router::ParseDailyFile(bad.first); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(bad.second)));
  }
}

}  // namespace
}  // namespace velmora
