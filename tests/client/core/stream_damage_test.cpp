#include "client/routing/stream_damage.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"

namespace velmora {
namespace {

class StreamDamageTest : public testing::Test {
 protected:
  bool TakeRepaired() { return damage.TakeRepaired(clock.Now()); }

  FakeClock clock;
  StreamDamage damage;
};

// Each sign puts the end of the spell further off.
TEST_F(StreamDamageTest, EndsOnceTheStreamHasBeenSoundForAWhileSinceTheLastSign) {
  EXPECT_FALSE(TakeRepaired());
  damage.Note();
  clock.Advance(4'000);
  damage.Note();
  clock.Advance(StreamDamage::kSoundFor - 1);
  EXPECT_FALSE(TakeRepaired());
  clock.Advance(1);
  EXPECT_TRUE(TakeRepaired());
  EXPECT_FALSE(TakeRepaired());
}

// However soon the next spell is over, the operators ask again only a while after the last time.
TEST_F(StreamDamageTest, EndsASpellNoSoonerThanAWhileAfterTheLastOne) {
  damage.Note();
  clock.Advance(StreamDamage::kSoundFor);
  ASSERT_TRUE(TakeRepaired());
  clock.Advance(10'000 - StreamDamage::kSoundFor);
  damage.Note();
  clock.Advance(StreamDamage::kLeastBetweenRepairs - 10'000 + StreamDamage::kSoundFor - 1);
  EXPECT_FALSE(TakeRepaired());
  clock.Advance(1);
  EXPECT_TRUE(TakeRepaired());
}

TEST_F(StreamDamageTest, ANewLogonForgetsTheSpell) {
  damage.Note();
  damage.Forget();
  clock.Advance(StreamDamage::kSoundFor);
  EXPECT_FALSE(TakeRepaired());
  EXPECT_FALSE(damage.HasSpell());
}

}  // namespace
}  // namespace velmora
