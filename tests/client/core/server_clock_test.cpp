/*
 * Feeds server time messages to a clock that runs on fake time and checks what it then reads. A
 * test notes an echo, advances the clock by the round trip and hands in the message; the server's
 * time is taken to be half the round trip old. From there the reading runs on with the fake clock,
 * and a logged-off reading follows a rule of its own.
 */
#include "client/server_clock.h"

#include <gtest/gtest.h>

#include "foundation/text.h"
#include "foundation/time_zone.h"
#include "support/fake_clock.h"

namespace velmora {
namespace {

// Wednesday 2003-12-31 23:59:50.250
constexpr uint8_t kNewYearsEve[] = {3, 0xD3, 0x07, 12, 0, 3, 0, 31, 0, 23, 0, 59, 0, 50, 0, 250, 0};

class ServerClockTest : public testing::Test {
 protected:
  // The zone is set through a free function and outlives the fixture, so a test that changed it
  // would shift the times of the next one.
  ~ServerClockTest() override { SetTimeZoneMinutes(0); }

  void Synchronize(Millis round_trip) {
    server.NoteEchoSent(clock.Now());
    clock.Advance(round_trip);
    server.OnServerTime(kNewYearsEve);
  }

  std::string Read(bool logged_on) {
    const ServerTime t = server.GetServerTime(logged_on);
    return Format("%d-%d-%d (%d) %d:%d:%d.%d", t.year, t.month, t.day, t.day_of_week, t.hour, t.minute, t.second,
                  t.milliseconds);
  }

  FakeClock clock;
  ServerClock server;
};

TEST_F(ServerClockTest, RunsOnFromHalfTheRoundTripAgo) {
  Synchronize(400);
  EXPECT_EQ(Read(true), "2003-12-31 (3) 23:59:50.450");
  clock.Advance(15'000);
  // 50.250 s plus half of 400 ms is 50.450, and 15 s more carries into the new year.
  // GetServerETime gives 0:0:4 at this same moment, a second less.
  EXPECT_EQ(Read(true), "2004-1-1 (4) 0:0:5.450");
  EXPECT_EQ(ETime(server.GetServerETime()), ETime::FromCalendar(2004, 1, 1, 0, 0, 4));
}

// A server may tell its time unasked; it is timed from the last echo sent.
TEST_F(ServerClockTest, TakesATimeThatNoEchoAwaits) {
  Synchronize(400);
  clock.Advance(600);
  // After the leading 3 come words with the low byte first: 2003, month 6, weekday 6, day 21, then
  // 12:00:00.000.
  constexpr uint8_t kMidsummer[] = {3, 0xD3, 0x07, 6, 0, 6, 0, 21, 0, 12, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(server.OnServerTime(kMidsummer), ServerClock::Reading::kSlow);  // 1000 ms after the echo.
  EXPECT_EQ(Read(true), "2003-6-21 (6) 12:0:0.500");

  server.NoteEchoSent(clock.Now());
  // Nine of the seventeen bytes set nothing. The whole message then comes 0 ms after its echo, so
  // nothing is added to 12:0:0.000.
  EXPECT_EQ(server.OnServerTime(std::span(kMidsummer).first(9)), ServerClock::Reading::kMalformed);
  EXPECT_EQ(server.OnServerTime(kMidsummer), ServerClock::Reading::kPrompt);
  EXPECT_EQ(Read(true), "2003-6-21 (6) 12:0:0.0");
}

// Two echoes sent within one round trip both get the server's answer, in the order sent.
TEST_F(ServerClockTest, TimesEachAnswerFromItsOwnEcho) {
  server.NoteEchoSent(clock.Now());
  clock.Advance(300);
  server.NoteEchoSent(clock.Now());
  clock.Advance(100);
  EXPECT_EQ(server.OnServerTime(kNewYearsEve), ServerClock::Reading::kPrompt);  // 400 ms after the first.
  EXPECT_EQ(Read(true), "2003-12-31 (3) 23:59:50.450");
  clock.Advance(100);
  EXPECT_EQ(server.OnServerTime(kNewYearsEve), ServerClock::Reading::kPrompt);  // 200 ms after the second.
  EXPECT_EQ(Read(true), "2003-12-31 (3) 23:59:50.350");

  server.NoteEchoSent(clock.Now());
  clock.Advance(300);
  server.NoteEchoSent(clock.Now());
  server.ForgetEchoes();  // Their answers went with the connection.
  clock.Advance(100);
  // Half of 100 ms gives 50.300. Had the first echo still been waiting, the answer would be timed
  // at 400 ms and read 50.450.
  EXPECT_EQ(server.OnServerTime(kNewYearsEve), ServerClock::Reading::kPrompt);  // 100 ms after the last one sent.
  EXPECT_EQ(Read(true), "2003-12-31 (3) 23:59:50.300");
}

TEST_F(ServerClockTest, StandsAtTheLastTurnOfAMinuteWhileLoggedOff) {
  SetTimeZoneMinutes(-60);
  EXPECT_EQ(Read(true), "0-0-0 (0) 0:0:0.0");
  Synchronize(0);
  Read(true);
  EXPECT_EQ(Read(false), "0-0-0 (0) 0:0:0.0");
  // The first step passes midnight, and the reading there, 0:0:1.250, is kept; the second stays
  // within the minute and changes nothing. The zone of -60 minutes then shows it as 23:0:1.250 of
  // the day before.
  for (const Millis step : {11'000, 1'000}) {
    clock.Advance(step);
    Read(true);
  }
  EXPECT_EQ(Read(false), "2003-12-31 (3) 23:0:1.250");
}

TEST_F(ServerClockTest, ConvertsBetweenTheHostsZoneAndTheServers) {
  SetTimeZoneMinutes(360);
  // The zone of 360 minutes is taken off on the way in, so 2:30 on 1 March becomes 20:30 on 29
  // February, and put back on the way out.
  const uint32_t time = MakeTime(2004, 3, 1, 2, 30, 10);
  EXPECT_EQ(ETime(time), ETime::FromCalendar(2004, 2, 29, 20, 30, 10));
  EXPECT_EQ(GetYMD(time), (ETime::Date{2004, 3, 1}));
  EXPECT_EQ(GetHMS(time), (ETime::Time{2, 30, 10}));
}

}  // namespace
}  // namespace velmora
