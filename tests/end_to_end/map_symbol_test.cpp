/*
 * Checks how symbol text from a host maps to a tag, a chain and a front symbol through the
 * definitions that the scripted router serves.
 */
#include "velmora/map_symbol.h"

#include "end_to_end/host_fixture.h"

namespace velmora {
namespace {

using MapSymbolTest = HostFixture;

TEST_F(MapSymbolTest, SetLooksUpTheDefinitionsThatTheServerSent) {
  ASSERT_TRUE(BecomeReady({.composite_symbols = "Long Bond;US;Future;CBOT:USU3;#CBOT:USU3 #CBOT:USM3\n"}));

  MapSymbol_FindTagOrChain mapped;
  EXPECT_FALSE(mapped.Set("long bond,15", 0)) << "mode 0 looks nothing up";
  EXPECT_EQ(mapped.getOutChain(), nullptr);

  // The name matches in any case, and what follows the comma is carried to the end of both
  // outputs.
  ASSERT_TRUE(mapped.Set("long bond,15", 1));
  EXPECT_STREQ(mapped, "US");
  EXPECT_STREQ(mapped.getOutChain(), "(#CBOT:USU3 |#CBOT:USM3),15");
  EXPECT_STREQ(mapped.getFullOutFront(), "CBOT:USU3,15");

  EXPECT_FALSE(mapped.Set("Short Bond,D", 1));
  EXPECT_STREQ(mapped, "");
  EXPECT_STREQ(mapped.getFullOutFront(), "CBOT:USU3,15") << "the outputs outlast a miss";

  // The definitions still answer after the shutdown, and the tag finds them as the name does.
  client.Shutdown();
  ASSERT_TRUE(mapped.Set("US", 1));
  EXPECT_STREQ(mapped.getFullOutFront(), "CBOT:USU3");
}

}  // namespace
}  // namespace velmora
