#include "client/routing/stream_damage.h"

#include <gtest/gtest.h>

#include "client/server_clock.h"
#include "support/fake_clock.h"

namespace velmora {
namespace {

// Wednesday 2003-12-31 23:59:50
constexpr uint8_t kNewYearsEve[] = {3, 0xD3, 0x07, 12, 0, 3, 0, 31, 0, 23, 0, 59, 0, 50, 0, 0, 0};

class StreamDamageTest : public testing::Test {
 protected:
  StreamDamageTest() {
    server.NoteEchoSent(clock.Now());
    server.OnServerTime(kNewYearsEve);
  }

  std::optional<ETime> TakeRepaired() { return damage.TakeRepaired(clock.Now()); }

  FakeClock clock;
  ServerClock server;
  StreamDamage damage{server};
};

// Each sign puts the end of the spell further off; the spell dates from the first.
TEST_F(StreamDamageTest, EndsOnceTheStreamHasBeenSoundForAWhileSinceTheLastSign) {
  EXPECT_EQ(TakeRepaired(), std::nullopt);
  damage.Note();
  clock.Advance(4'000);
  damage.Note();
  clock.Advance(StreamDamage::kSoundFor - 1);
  EXPECT_EQ(TakeRepaired(), std::nullopt);
  clock.Advance(1);
  EXPECT_EQ(TakeRepaired(), ETime::FromCalendar(2003, 12, 31, 23, 59, 50));
  EXPECT_EQ(TakeRepaired(), std::nullopt);
}

// However soon the next spell is over, the operators ask again only a while after the last time.
TEST_F(StreamDamageTest, EndsASpellNoSoonerThanAWhileAfterTheLastOne) {
  damage.Note();
  clock.Advance(StreamDamage::kSoundFor);
  ASSERT_NE(TakeRepaired(), std::nullopt);
  clock.Advance(10'000 - StreamDamage::kSoundFor);
  damage.Note();
  clock.Advance(StreamDamage::kLeastBetweenRepairs - 10'000 + StreamDamage::kSoundFor - 1);
  EXPECT_EQ(TakeRepaired(), std::nullopt);
  clock.Advance(1);
  EXPECT_EQ(TakeRepaired(), ETime::FromCalendar(2004, 1, 1));
}

TEST_F(StreamDamageTest, ANewLogonForgetsTheSpell) {
  damage.Note();
  damage.Forget();
  clock.Advance(StreamDamage::kSoundFor);
  EXPECT_EQ(TakeRepaired(), std::nullopt);
  EXPECT_FALSE(damage.HasSpell());
}

}  // namespace
}  // namespace velmora
