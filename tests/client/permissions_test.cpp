/*
 * Feeds permission replies to the client's permission table and checks the levels, entitlements,
 * switches and field numbers that follow from them. A reply is the byte 22, a count, two further
 * bytes and that many 32-bit words, each holding sixteen two-bit levels. The account these levels
 * describe decides whether the intraday and snapshot switches can be changed, and the intraday
 * switch in turn limits the fields.
 */
#include "client/permissions.h"

#include "client/session_tables_test.h"
#include "foundation/settings.h"

namespace velmora {
namespace {

class PermissionsTest : public SessionTablesTest {
 protected:
  bool Receive(const std::string& message) { return permissions.OnPermissions(AsBytes(message)); }
  void GrantFullService() { Grant({{62, 3}, {10, 3}}); }
  void GrantEndOfDay() { Grant({{10, 1}}); }
};

TEST_F(PermissionsTest, CountsSlotsFromTheTopBitsOfEachWord) {
  EXPECT_EQ(permissions.Level(0), 0);
  // The words are 0x80000001 and 0x30000000. Slot 0 is the top pair of the first, binary 10, and
  // slot 15 its lowest, 01; slots 16 and 17 are the top pairs of the second, 00 and 11.
  ASSERT_TRUE(Receive(Wire({22, 2, 0xAA, 0xBB, 0x01, 0, 0, 0x80, 0, 0, 0, 0x30})));
  EXPECT_EQ(permissions.Level(0), 2);
  EXPECT_EQ(permissions.Level(15), 1);
  EXPECT_EQ(permissions.Level(16), 0);
  EXPECT_EQ(permissions.Level(17), 3);
}

TEST_F(PermissionsTest, EveryReplyReplacesAllSixteenWords) {
  // Seventeen words are sent but only sixteen are kept. Slot 255 is the lowest pair of the last
  // one kept.
  ASSERT_TRUE(Receive(Wire({22, 17, 0, 0}) + std::string(17 * 4, '\xFF')));
  EXPECT_EQ(permissions.Level(255), 3);
  EXPECT_EQ(permissions.host_copy()[15], 0xFFFFFFFF);

  ASSERT_TRUE(Receive(Wire({22, 1, 0, 0, 5, 0, 0, 0})));
  EXPECT_EQ(permissions.Level(255), 0);
  EXPECT_EQ(permissions.host_copy()[0], 5u);
  EXPECT_EQ(permissions.host_copy()[15], 0u);
}

TEST_F(PermissionsTest, DropsAReplyThatIsShorterThanItsCount) {
  GrantFullService();
  // Two words need eight bytes and only seven follow. The second reply ends right after its count.
  // Neither may touch the levels already held.
  EXPECT_FALSE(Receive(Wire({22, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7})));
  EXPECT_FALSE(Receive(Wire({22, 0})));
  EXPECT_EQ(permissions.Level(62), 3);
}

TEST_F(PermissionsTest, AnswersForEachEntitlement) {
  using namespace settings;
  const auto levels = [&](uint32_t word0, uint32_t word3) {
    // Word 0 holds slots 0 to 15 and word 3 slots 48 to 63, so 0x0400 is level 1 in slot 10, and
    // 0x1208 is level 1 in slot 57 and level 2 in slots 59 and 62.
    EXPECT_TRUE(permissions.OnPermissions(ByteWriter().U8(22).U8(4).U16(0).U32(word0).Zeros(8).U32(word3).bytes()));
    std::string answers;
    for (const auto name : {kEntitlementNever, kEntitlementFullService, kEntitlementServiceLevel, kEntitlementEndOfDay,
                            kEntitlementFirstOption, kEntitlementSecondOption, std::string_view("no such name")}) {
      answers += std::to_string(permissions.CheckPermission(name));
    }
    return answers;
  };
  EXPECT_EQ(levels(0xFFFFFFFF, 0xFFFFFFFF), "0130330");
  EXPECT_EQ(levels(0x0400, 0x1208), "0020210");
  // With slot 62 empty, level 1 in slot 10 makes an end-of-day account. The case above has the
  // same slot 10, but level 2 in slot 62 rules that out.
  EXPECT_EQ(levels(0x0400, 0), "0001000");
  EXPECT_EQ(levels(0xFFFFF3FF, 0), "0000000");
}

TEST_F(PermissionsTest, OnlyAFullAccountMayChangeModes) {
  permissions.SetIntradayAllowed(false);
  EXPECT_TRUE(permissions.IntradayAllowed()) << "before the first reply";

  GrantFullService();
  permissions.SetSnapshotStreaming(false);
  EXPECT_FALSE(permissions.SnapshotStreaming());
  permissions.SetSnapshotStreaming(true);

  GrantEndOfDay();
  permissions.SetIntradayAllowed(true);
  permissions.SetSnapshotStreaming(true);
  EXPECT_FALSE(permissions.IntradayAllowed());
  EXPECT_FALSE(permissions.SnapshotStreaming());
}

// An end-of-day account turns both switches off. A later account turns on again what that turned off, never what the
// host turned off itself.
TEST_F(PermissionsTest, SwitchesThatAnEndOfDayAccountTurnedOffFollowTheNextAccount) {
  GrantFullService();
  permissions.SetSnapshotStreaming(false);
  GrantEndOfDay();
  // The second grant finds the switches already off. It must not lose track of which of them the
  // account turned off, or intraday access would not come back below.
  GrantEndOfDay();
  EXPECT_FALSE(permissions.IntradayAllowed());
  GrantFullService();
  EXPECT_TRUE(permissions.IntradayAllowed());
  EXPECT_FALSE(permissions.SnapshotStreaming());
}

TEST_F(PermissionsTest, WithoutIntradayAccessFewerSnapshotFieldsAreAvailable) {
  GrantFullService();
  permissions.SetIntradayAllowed(false);
  for (const int kept : {0, 4, 10, 64, 100, 118, 120, 124, 126, 150}) EXPECT_EQ(permissions.MapField(kept), kept);
  // 0xFFFF stands for a field that is not available, whether the account lacks it or, as below,
  // the number lies outside 0 to 255.
  for (const int lost : {5, 9, 11, 63, 101, 121, 255}) EXPECT_EQ(permissions.MapField(lost), 0xFFFF) << lost;

  permissions.SetIntradayAllowed(true);
  EXPECT_EQ(permissions.MapField(255), 255);
  EXPECT_EQ(permissions.MapField(256), 0xFFFF);
  EXPECT_EQ(permissions.MapField(-1), 0xFFFF);
}

}  // namespace
}  // namespace velmora
