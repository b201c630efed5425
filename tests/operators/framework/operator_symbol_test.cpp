/*
 * Checks what a record set's title shows while its symbol is looked up, once it is found and once
 * it is refused. The daily operator starts without its symbol and takes the answer later, whereas
 * the intraday one, which also feeds the doubling operator, holds up the call that opens it. The
 * cases play the router's answers by hand, so a title can be read before and after each one.
 */
#include <future>
#include <string>

#include "series_test.h"

namespace velmora {
namespace {

// Does not wait for its symbol.
class OpPatient final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  bool Init() override {
    symbol_.ResolveLater();
    return true;
  }
  void OnLoggedOn(bool) override { symbol_.ResolveAgain(); }
  void OnSymbolResolved(std::string_view, uint32_t index, bool delayed) override { symbol_.OnResolved(index, delayed); }
  OptionalText GetTitle() const override { return symbol_.Title(); }
  TimeIndex GetIndex(ETime) const override { return {}; }
  std::optional<ETime> GetETime(RecordIndex, WhichTime) const override { return std::nullopt; }

 private:
  RangeResult UpdateRange(RecordRange) override { return RangeResult::kServed; }

  OperatorSymbol symbol_{*this};
};

class OperatorSymbolTest : public ConnectedOperatorTest {
 protected:
  OperatorSymbolTest() {
    Use<OpSource>(OpType::kIntraday);
    Use<OpPatient>(OpType::kDaily);
    Use<OpTwice>(OpType::kMA);
  }

  static std::string TitleOf(const TRecordSet& set) {
    char title[64];
    set.GetTitle(title, sizeof title);
    return title;
  }

  const router::Listing abc{.symbol = "ABC", .server_id = 7, .name = "ABC Inc."};
};

TEST_F(OperatorSymbolTest, TheWaitForASymbolGivesTheLockUp) {
  BecomeReady();
  const auto patient = Open("ABC,D");
  router.Expect(MessageType::kSymbolIds);

  // The answer reaches the waiting operator under the lock, which the opening thread had taken.
  auto opening = std::async(std::launch::async, [&] { return UnderLock([&] { return Open("MA(XYZ),5"); }); });
  // Once this second request is out, the opening thread is waiting for XYZ. ABC is answered first,
  // while that wait still lasts, so its title can change only if the waiting thread has let go of
  // the lock.
  router.Expect(MessageType::kSymbolIds);
  Receive(router::SymbolAnswer("ABC", abc));
  EXPECT_EQ(TitleOf(*patient), "ABC Inc.");
  Receive(router::SymbolAnswer("XYZ", {.symbol = "XYZ", .server_id = 8, .name = "XYZ Inc."}));
  EXPECT_EQ(TitleOf(*opening.get()), "Twice XYZ Inc.");
}

TEST_F(OperatorSymbolTest, ASymbolOpenedWhileLoggedOffIsLookedUpAfterTheLogon) {
  ASSERT_TRUE(client().Start());
  const auto set = Open("ABC,D");
  EXPECT_EQ(TitleOf(*set), "ABC (Looking up..)");
  BecomeReady();
  AnswerLookup("ABC", abc);
  EXPECT_EQ(TitleOf(*set), "ABC Inc.");
}

TEST_F(OperatorSymbolTest, ARefusedSymbolIsNotFoundAlsoTheSecondTime) {
  BecomeReady();
  const auto set = Open("NOSUCH,D");
  EXPECT_EQ(TitleOf(*set), "NOSUCH (Looking up..)");
  AnswerLookup("NOSUCH", {});
  EXPECT_EQ(TitleOf(*set), "NOSUCH (Not Found!)");
  // No answer is played for this second open, so the refusal has to come from what the first
  // lookup left behind.
  EXPECT_EQ(TitleOf(*Open("NOSUCH,D")), "NOSUCH (Not Found!)");
}

}  // namespace
}  // namespace velmora
