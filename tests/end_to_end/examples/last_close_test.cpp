/*
 * Runs the last-close program against the standing market and expects one line with the newest
 * close, where 1205 cents must read 12.05.
 */
#include "end_to_end/examples/example_fixture.h"
#include "foundation/text.h"

namespace velmora {
namespace {

using LastCloseTest = ExampleFixture;

TEST_F(LastCloseTest, PrintsTheLatestCloseFromTheRouterNamed) {
  const ProgramRun run = Run(VELMORA_LAST_CLOSE, {market.address()});
  const int32_t cents = *market.RecordOf("ABC").days.back().close;
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, Format("ABC %d.%02d\n", cents / 100, cents % 100));
}

}  // namespace
}  // namespace velmora
