// The requests that the README, the documents and the public headers show, opened against the market, so that an
// example that a host copies cannot stop working unnoticed.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "end_to_end/market/market_fixture.h"
#include "velmora/symbol_set.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

struct Example {
  std::string file;
  std::string text;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::filesystem::path> DocumentedFiles() {
  const std::filesystem::path root = VELMORA_SOURCE_DIR;
  std::vector<std::filesystem::path> files{root / "README.md"};
  for (const char* folder : {"docs", "include/velmora"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) files.push_back(entry.path());
  }
  return files;
}

// An example is a text between backticks or double quotes, on one line, that begins with a capital letter or an
// opening parenthesis and names a symbol of the market (ABC, XYZ or QRS) as a word of its own. Commands, which begin
// with a small letter, and placeholders such as MA(x,field,Len) are left out by that.
bool IsExample(const std::string& text) {
  static const std::regex names_a_symbol("(^|[^A-Za-z0-9])(ABC|XYZ|QRS)([^A-Za-z0-9]|$)");
  return (std::isupper(static_cast<unsigned char>(text[0])) || text[0] == '(') &&
         std::regex_search(text, names_a_symbol);
}

std::vector<Example> DocumentedRequests() {
  static const std::regex quoted("`([^`\n]+)`|\"([^\"\n]+)\"");
  std::vector<Example> examples;
  for (const auto& path : DocumentedFiles()) {
    const std::string text = ReadText(path);
    for (std::sregex_iterator found(text.begin(), text.end(), quoted), end; found != end; ++found) {
      const std::string candidate = (*found)[(*found)[1].matched ? 1 : 2].str();
      if (IsExample(candidate)) examples.push_back({path.filename().string(), candidate});
    }
  }
  return examples;
}

// A symbol list begins with its keyword; any other request is a series.
bool IsSymbolList(const std::string& text) {
  return std::regex_search(text, std::regex("^(StockOptions|Optionables|IndustryGroups),"));
}

class DocumentedRequestsTest : public MarketFixture {
 protected:
  // Creating a set then waits for its symbols, and an unknown one gives no set.
  void SetUp() override {
    MarketFixture::SetUp();
    client.SetUserMode(1);
  }
  void TearDown() override { client.SetUserMode(0); }

  // The set goes back to the library, as a host hands it back.
  bool Opens(const std::string& request) {
    if (IsSymbolList(request)) {
      SymbolSet* set = client.CreateSymbolSet(request.c_str());
      const bool opened = set != nullptr;
      client.DeleteSymbolSet(set);
      return opened;
    }
    TRecordSet* set = client.CreateTRecordSet(request.c_str());
    const bool opened = set != nullptr;
    client.DeleteTRecordSet(set);
    return opened;
  }
};

TEST_F(DocumentedRequestsTest, EveryRequestShownOpensASet) {
  const std::vector<Example> examples = DocumentedRequests();
  EXPECT_GE(examples.size(), 20u) << "the examples are no longer found";
  for (const auto& [file, text] : examples) EXPECT_TRUE(Opens(text)) << file << ": " << text;
}

}  // namespace
}  // namespace velmora
