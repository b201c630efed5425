// These tests need the servers that scripts/with-web-servers starts.
#include "web/robot_internet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/faulty_files.h"
#include "support/temp_folder.h"
#include "web/robots_rules.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using enum WebError;
using testing::HasSubstr;

const std::string kHttp = "http://127.0.0.1:18080";
const std::string kFtp = "127.0.0.1:18021";
const std::string kBinary = "a\0b\r\nc"s;
const CRobotInternet::Account kAlice{"al@ice", "p@ss/word"};

class RobotInternetTest : public testing::Test {
 protected:
  std::string Get(const std::string& target) {
    const WebResult result = web.GetToString(kHttp + target, text);
    return result ? text : result.text();
  }

  CRobotInternet web;
  std::string text;
  TempFolder folder;
};

TEST_F(RobotInternetTest, GetsBinaryDocuments) {
  EXPECT_EQ(Get("/pub/binary.dat"), kBinary);
  EXPECT_EQ(Get("/show/a b?x=1#top"), "GET /show/a%20b?x=1 Mozilla||");
  ASSERT_TRUE(web.GetToFile(" " + kHttp + "/pub/binary.dat ", folder.Write("f", "longer old content")));
  EXPECT_EQ(folder.ReadText("f"), kBinary);
}

TEST_F(RobotInternetTest, AFailedRequestTellsWhyAndLeavesTheFileAlone) {
  const std::pair<std::string, WebError> cases[] = {
      {" ", kInvalidParameter},
      {"https://127.0.0.1/", kInvalidUrl},
      {"host:8080/x", kInvalidUrl},
      {kHttp + "/show\r\nX-Injected: 1", kInvalidUrl},
      {kHttp + "/show\0x"s, kInvalidUrl},
      {"http://127.0.0.1:1/", kConnectionFailed},
      {kHttp + "/401", kConnectionFailed},
      {kHttp + "/403", kNotAuthorized},
      {kHttp + "/missing", kNotFound},
      {kHttp + "/407", kNotAuthorized},
      {kHttp + "/500", kConnectionFailed},
      {kHttp + "/to-ftp", kConnectionFailed},
      {kHttp + "/to-itself", kConnectionFailed},
  };
  const std::string path = folder.Write("f", "old");
  for (const auto& [url, error] : cases) {
    EXPECT_EQ(web.GetToFile(url, path).code, error) << url;
    EXPECT_EQ(folder.ReadText("f"), "old") << url;
  }
}

TEST_F(RobotInternetTest, ReportsBrokenTransfersAndFailedWrites) {
  EXPECT_EQ(web.GetToString("http://127.0.0.1:18081/", text).code, kConnectionFailed);
  EXPECT_EQ(text, "half");

  FaultyFiles files;
  for (const auto operation : {FaultyFiles::Operation::kOpen, FaultyFiles::Operation::kWrite}) {
    files.Fail(operation);
    EXPECT_EQ(web.GetToFile(kHttp + "/show", folder.PathOf("f")).text(), "CRobotInternet error 101");
    EXPECT_EQ(web.FtpGetFile(kFtp + "/pub/binary.dat", {}, folder.PathOf("f")).text(), "Disk/file error");
  }
}

TEST_F(RobotInternetTest, SendsCredentialsWholeAndOnlyToTheirHost) {
  web.options().server = {"Aladdin", "open sesame"};
  web.options().proxy = {"a", "bc"};
  EXPECT_EQ(Get("/to-here"), "GET /show Mozilla|Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==|");
  EXPECT_EQ(Get("/to-other-host"), "GET /show Mozilla||");

  web.options().proxy_scheme = "basic";
  web.options().server = {"aa", std::string(300, 'a')};
  std::string long_secret = "YWE6";
  for (int i = 0; i < 100; ++i) long_secret += "YWFh";
  EXPECT_EQ(Get("/show"), "GET /show Mozilla|Basic " + long_secret + "|Basic YTpiYw==");

  web.options().user_agent = "x\r\nX-Injected: 1";
  EXPECT_EQ(Get("/show"), "Invalid parameter");
}

TEST_F(RobotInternetTest, PostsLongFormsWhole) {
  const std::string form = "a=" + std::string(3000, 'x');
  ASSERT_TRUE(web.PostToString(kHttp + "/form", form, text));
  EXPECT_EQ(text, "application/x-www-form-urlencoded|" + form);
  ASSERT_TRUE(web.PostToFile(kHttp + "/to-form", "b=2", folder.PathOf("f")));
  EXPECT_EQ(folder.ReadText("f"), "application/x-www-form-urlencoded|b=2");
  ASSERT_TRUE(web.PostToString(kHttp + "/to-here", "b=2", text));
  EXPECT_EQ(text, "GET /show Mozilla||");
  EXPECT_EQ(web.PostToString(kHttp + "/form", "", text).code, kInvalidParameter);
}

TEST_F(RobotInternetTest, KeepsTheFirstHundredHeadersOfTheLastResponse) {
  ASSERT_TRUE(web.ReadHeaders(kHttp + "/many-headers", text));
  EXPECT_THAT(text, HasSubstr("X-120: 120\r\n"));
  EXPECT_EQ(web.GetHeaderValue("X-90:"), "90");
  EXPECT_EQ(web.GetHeaderValue("x-90"), std::nullopt);
  EXPECT_EQ(web.GetHeaderValue("X-101"), std::nullopt);

  ASSERT_TRUE(web.ReadHeaders(kHttp + "/pub/binary.dat", text));
  EXPECT_EQ(web.GetHeaderValue("Content-Length"), "6");
  EXPECT_EQ(web.GetHeaderValue("X-90"), std::nullopt);

  ASSERT_TRUE(web.HeadRequest(kHttp + "/show", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(web.HeadRequest(kHttp + "/missing", text).code, kNotFound);
  EXPECT_THAT(text, HasSubstr(" 404 "));
}

TEST_F(RobotInternetTest, PutsAndGetsFilesByFtpWithoutKeepingTheAccount) {
  const std::string content = kBinary + std::string(100'000, 'x');
  ASSERT_TRUE(web.FtpPutFile(kFtp + "/inbox/", kAlice, folder.Write("up", content), "new file.dat"));
  ASSERT_TRUE(web.FtpGetFile("//" + kFtp + "/inbox/new%20file.dat", kAlice, folder.PathOf("down")));
  EXPECT_EQ(folder.ReadText("down"), content);
  ASSERT_TRUE(web.FtpGetFile("ftp://al%40ice:p%40ss%2Fword@" + kFtp + "/pub/binary.dat", {"wrong", "x"},
                             folder.PathOf("down")));
  EXPECT_EQ(folder.ReadText("down"), kBinary);
  EXPECT_EQ(Get("/show"), "GET /show Mozilla||");
}

TEST_F(RobotInternetTest, FtpFailuresTouchNeitherSide) {
  const std::string path = folder.Write("f", "old");
  EXPECT_EQ(web.FtpPutFile(kFtp + "/nowhere/", kAlice, path, "stray").code, kConnectionFailed);
  EXPECT_EQ(web.FtpPutFile(kFtp, kAlice, path, "a\r\nDELE b").code, kInvalidParameter);
  EXPECT_EQ(web.FtpPutFile(kFtp, kAlice, folder.PathOf("missing"), "stray").code, kNotFound);
  EXPECT_EQ(web.FtpGetFile(kFtp + "/stray", kAlice, path).code, kConnectionFailed);
  EXPECT_EQ(web.FtpGetFile(kFtp + "/pub/binary.dat", {"al@ice", "wrong"}, path).code, kConnectionFailed);
  EXPECT_EQ(web.FtpGetFile(kFtp + "/pub/binary.dat", {"a\nb", "x"}, path).code, kInvalidParameter);
  EXPECT_EQ(web.FtpGetFile(kFtp + "/a%0D%0ADELE%20b", kAlice, path).code, kInvalidUrl);
  EXPECT_EQ(folder.ReadText("f"), "old");
}

TEST_F(RobotInternetTest, RobotsRulesBarDirectoriesForTheOwnAgentOrElseForAll) {
  const std::string rules =
      "User-agent: Open\r\nDisallow:\r\nDisallow: /x\r\n\r\nUser-agent: *\nDisallow: /Private \nDisallow: /tmp/";
  EXPECT_TRUE(web.IsPathDisallowed(rules, "host/private/deep/a.html"));
  EXPECT_TRUE(web.IsPathDisallowed(rules, "//host/TMP"));
  EXPECT_FALSE(web.IsPathDisallowed(rules, "host/private.html"));
  EXPECT_FALSE(web.IsPathDisallowed(rules, "host/privateer/"));
  web.options().user_agent = "open";
  EXPECT_FALSE(web.IsPathDisallowed(rules, "host/private/"));
  EXPECT_TRUE(web.IsPathDisallowed(rules, "host/x/"));
  EXPECT_FALSE(web.IsPathDisallowed("", "host/x/"));
  EXPECT_EQ(GetUrlDirectory("host"), "/");
}

TEST_F(RobotInternetTest, ReadsStatusLinesAndServiceTypes) {
  EXPECT_EQ(web.ParseStatusLine("HTTP/1.0 4040")->text, "Not Found.");
  EXPECT_EQ(web.ParseStatusLine("<h1>HTTP Error 418")->text, "Error 418");
  EXPECT_FALSE(web.ParseStatusLine("HTTP/1.1 200 OK"));
  EXPECT_EQ(web.GetServiceType("host/x"), ServiceType::kHttp);
  EXPECT_EQ(web.GetServiceType("FTP://host"), ServiceType::kFtp);
  EXPECT_EQ(web.GetServiceType("http://host:70000"), ServiceType::kUnknown);
}

}  // namespace
}  // namespace velmora
