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

  std::optional<ETime> TakeAfter(Millis span) { return damage.TakeRepaired(clock.Now() + span); }

  FakeClock clock;
  ServerClock server;
  StreamDamage damage{server};
};

// Each sign puts the end of the spell further off; the spell dates from the first.
TEST_F(StreamDamageTest, EndsOnceTheStreamHasBeenSoundForAWhileSinceTheLastSign) {
  EXPECT_EQ(TakeAfter(StreamDamage::kSoundFor), std::nullopt);
  damage.Note();
  clock.Advance(4'000);
  damage.Note();
  EXPECT_EQ(TakeAfter(StreamDamage::kSoundFor - 1), std::nullopt);
  EXPECT_EQ(TakeAfter(StreamDamage::kSoundFor), ETime::FromCalendar(2003, 12, 31, 23, 59, 50));
  EXPECT_EQ(TakeAfter(StreamDamage::kSoundFor), std::nullopt);

  clock.Advance(6'000);
  damage.Note();
  EXPECT_EQ(TakeAfter(StreamDamage::kSoundFor), ETime::FromCalendar(2004, 1, 1, 0, 0, 0));
}

TEST_F(StreamDamageTest, ANewLogonForgetsTheSpell) {
  damage.Note();
  damage.Forget();
  EXPECT_EQ(TakeAfter(StreamDamage::kSoundFor), std::nullopt);
}

}  // namespace
}  // namespace velmora
