// The requests that the README, the documents and the public headers show, opened against the market, so that an
// example that a host copies cannot stop working unnoticed.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "end_to_end/market/market_fixture.h"
#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

// The words before a top list's name.
constexpr std::string_view kTopListWords = "top list ";

// The kinds of set, named as velmora-watch's --set names them.
enum class SetKind { kSeries, kSnapshot, kDepth, kSymbols, kTop };

struct Example {
  std::string file;
  SetKind kind;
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

bool NamesAMarketSymbol(const std::string& text) {
  static const std::regex names_a_symbol("(^|[^A-Za-z0-9])(ABC|XYZ|QRS)([^A-Za-z0-9]|$)");
  return std::regex_search(text, names_a_symbol);
}

// A list's keyword, a comma and a name of its own, not a placeholder such as NAME or a choice in brackets.
bool IsSymbolList(const std::string& text) {
  static const std::regex list("^(StockOptions|Optionables|IndustryGroups),([A-Z][a-z]+|ABC|XYZ|QRS)$");
  return std::regex_search(text, list);
}

// The arguments of "scripts/demo", which are velmora-watch's: the kind of set and, last, the request.
std::optional<Example> DemoCommand(const std::string& command) {
  static const std::regex demo("^scripts/demo( --set (\\w+))? '?([^'\\[]+)'?$");
  static const std::vector<std::pair<std::string, SetKind>> kinds = {{"series", SetKind::kSeries},
                                                                     {"snapshot", SetKind::kSnapshot},
                                                                     {"depth", SetKind::kDepth},
                                                                     {"symbols", SetKind::kSymbols},
                                                                     {"top", SetKind::kTop}};
  std::smatch found;
  if (!std::regex_match(command, found, demo)) return std::nullopt;
  SetKind kind = SetKind::kSeries;
  for (const auto& [name, named] : kinds) {
    if (found[2].matched && found[2].str() == name) kind = named;
  }
  return Example{"", kind, found[3].str()};
}

// An example is a text between backticks or double quotes, on one line:
// - a command "scripts/demo [--set KIND] REQUEST";
// - a symbol list, by IsSymbolList();
// - a top list, named right after the words "top list";
// - else a series: a text that begins with a capital letter or an opening parenthesis and names a symbol of the
//   market (ABC, XYZ or QRS) as a word of its own. Other commands, which begin with a small letter, and placeholders
//   such as MA(x,field,Len) are left out by that.
std::optional<Example> ExampleIn(const std::string& text, const std::string& before) {
  if (auto command = DemoCommand(text)) return command;
  if (IsSymbolList(text)) return Example{"", SetKind::kSymbols, text};
  if (before.ends_with(kTopListWords)) return Example{"", SetKind::kTop, text};
  const bool starts_a_request = std::isupper(static_cast<unsigned char>(text[0])) || text[0] == '(';
  if (starts_a_request && NamesAMarketSymbol(text)) return Example{"", SetKind::kSeries, text};
  return std::nullopt;
}

std::vector<Example> DocumentedRequests() {
  static const std::regex quoted("`([^`\n]+)`|\"([^\"\n]+)\"");
  std::vector<Example> examples;
  for (const auto& path : DocumentedFiles()) {
    const std::string text = ReadText(path);
    for (std::sregex_iterator found(text.begin(), text.end(), quoted), end; found != end; ++found) {
      const std::string candidate = (*found)[(*found)[1].matched ? 1 : 2].str();
      if (auto example = ExampleIn(candidate, found->prefix().str())) {
        example->file = path.filename().string();
        examples.push_back(*example);
      }
    }
  }
  return examples;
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
  bool Opens(const Example& example) {
    const char* text = example.text.c_str();
    const auto opens = [](auto* set, auto hand_back) {
      const bool opened = set != nullptr;
      hand_back(set);
      return opened;
    };
    switch (example.kind) {
      case SetKind::kSeries:
        return opens(client.CreateTRecordSet(text), [&](TRecordSet* set) { client.DeleteTRecordSet(set); });
      case SetKind::kSnapshot:
        return opens(client.CreateSnapshotSet(text), [&](SnapshotSet* set) { client.DeleteSnapshotSet(set); });
      case SetKind::kDepth:
        return opens(client.CreateLevelIISet(text), [&](LevelIISet* set) { client.DeleteLevelIISet(set); });
      case SetKind::kSymbols:
        return opens(client.CreateSymbolSet(text), [&](SymbolSet* set) { client.DeleteSymbolSet(set); });
      case SetKind::kTop:
        return opens(client.CreateTopListSet(text), [&](TopListSet* set) { client.DeleteTopListSet(set); });
    }
    return false;
  }
};

TEST_F(DocumentedRequestsTest, EveryRequestShownOpensASet) {
  const std::vector<Example> examples = DocumentedRequests();
  const auto count = [&](SetKind kind) { return std::ranges::count(examples, kind, &Example::kind); };
  EXPECT_GE(count(SetKind::kSeries), 20) << "the series are no longer found";
  EXPECT_GE(count(SetKind::kSymbols), 2) << "the symbol lists are no longer found";
  EXPECT_GE(count(SetKind::kDepth), 1) << "the demo's book is no longer found";
  EXPECT_GE(count(SetKind::kTop), 1) << "the top lists are no longer found";
  for (const auto& example : examples) EXPECT_TRUE(Opens(example)) << example.file << ": " << example.text;
}

}  // namespace
}  // namespace velmora
