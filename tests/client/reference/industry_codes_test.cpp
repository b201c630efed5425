#include "client/reference/industry_codes.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velmora {
namespace {

using Listings = std::vector<IndustryListing>;

class IndustryCodesTest : public testing::Test {
 protected:
  IndustryCodesTest() {
    folder.Write("IndCodes.inf", "0100,Energy\r\n101,Oil (crude, refined),x\n0102\n,None\n\n0200,Finance\n0201,Banks");
    codes.LoadIndCodes(folder.path());
  }

  TempFolder folder;
  IndustryCodes codes;
};

TEST_F(IndustryCodesTest, ListsSectorsAndTheirIndustries) {
  EXPECT_EQ(codes.ListSectors(), (Listings{{"0100", "Energy"}, {"0200", "Finance"}}));
  EXPECT_EQ(codes.ListIndustries(std::nullopt), (Listings{{"0101", "Oil (crude, refined)"}, {"0201", "Banks"}}));
  EXPECT_EQ(codes.ListIndustries("FINANCE"), (Listings{{"0201", "Banks"}}));
  EXPECT_EQ(codes.ListIndustries("Banks"), Listings{});
}

TEST_F(IndustryCodesTest, LooksUpByCodeAndByName) {
  EXPECT_EQ(codes.GetIndustryName(100), "Energy");
  EXPECT_EQ(codes.GetIndustryName(102), std::nullopt);
  EXPECT_EQ(codes.GetIndustryCode("banks"), 201);
  EXPECT_EQ(codes.GetIndustryCode("None"), -1);
}

TEST_F(IndustryCodesTest, OnlyAnotherFileReplacesTheTable) {
  codes.LoadIndCodes(TempFolder().path());
  EXPECT_EQ(codes.ListSectors().size(), 2u);

  folder.Write("IndCodes.inf", "0300,Transport\n");
  codes.LoadIndCodes(folder.path());
  EXPECT_EQ(codes.ListSectors(), (Listings{{"0300", "Transport"}}));
}

}  // namespace
}  // namespace velmora
