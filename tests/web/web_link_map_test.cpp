#include "web/web_link_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/settings.h"
#include "support/faulty_files.h"
#include "support/recorded_dialogs.h"
#include "support/temp_folder.h"
#include "web/url.h"

namespace velmora {
namespace {

TEST(WebLinkMapTest, HoldsTwentyEightWellFormedLinksFromTheStart) {
  std::set<std::string_view> keys;
  for (const auto& link : settings::kWebLinks) keys.insert(link.key);
  EXPECT_EQ(keys.size(), 28u);
  for (const std::string_view key : keys) {
    const std::string_view url = WebLinks().Find(key);
    EXPECT_EQ(std::ranges::count(url, '%'), key.ends_with("_S") ? 1 : 0) << key;
    EXPECT_EQ(Url::Parse(url).has_value(), key != "NDR_SIMPLE_DATA") << key;
  }
}

TEST(WebLinkMapTest, AFileReplacesAllButLockedLinks) {
  const TempFolder folder;
  WebLinkMap links;
  links.Set("FAQ", "!locked");
  ASSERT_TRUE(links.LoadUrlCacheFile(folder.Write(
      "links",
      " headlines_s\t= http://a/?s=%s\tb \r\n\n# A=1\n;B=1\n/C=1\n=1\nD\nfaq=other\nnew=!first\nnew=second\nlast=1")));
  EXPECT_EQ(links.Find("HEADLINES_S"), "http://a/?s=%s b");
  EXPECT_EQ(links.Find("FAQ"), "!locked");
  EXPECT_EQ(links.Find("NEW"), "!first");
  EXPECT_EQ(links.Find("LAST"), "1");
  for (const char* key : {"# A", ";B", "/C", "", "D"}) EXPECT_EQ(links.Find(key), "") << key;
}

TEST(WebLinkMapTest, AnUnreadableFileIsReportedAndWhatWasReadStays) {
  const TempFolder folder;
  const RecordedDialogs dialogs;
  WebLinkMap links;
  EXPECT_FALSE(links.LoadUrlCacheFile("missing"));
  ASSERT_EQ(dialogs.boxes().size(), 1u);
  EXPECT_EQ(dialogs.boxes()[0].text,
            "Plotwell was unable to load the URL cache file missing. Please reinstall Plotwell.");

  FaultyFiles files;
  int reads = 0;
  files.FailWhen(
      [&](auto operation, const auto&) { return operation == FaultyFiles::Operation::kRead && ++reads > 1; });
  EXPECT_FALSE(links.LoadUrlCacheFile(folder.Write("links", "A=1\nB=" + std::string(10'000, 'x'))));
  EXPECT_EQ(links.Find("A"), "1");
  EXPECT_EQ(links.Find("B"), "");
  EXPECT_EQ(dialogs.boxes().size(), 2u);
}

}  // namespace
}  // namespace velmora
