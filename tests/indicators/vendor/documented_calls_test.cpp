// The calls that docs/indicators.md writes out, each read as the indicator reads its arguments, so that the document
// cannot name an argument that is not read, leave one out, or promise a default that does not hold. The document
// names the outside library's indicators too, so this runs where that library can be loaded.

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "indicators/op_ama.h"
#include "indicators/op_vola.h"
#include "indicators/op_vwap.h"
#include "vendor_test.h"

namespace velmora {
namespace {

struct Signature {
  std::string keyword;
  std::vector<std::string> required;  // After the input.
  std::vector<std::string> optional;  // Those in brackets.
};

// The calls that begin the rows of the tables, such as `MA(x,field,Len[,Off])`. A placeholder such as `PPO(...)` is
// no signature, and anything else is a fault of the document.
std::vector<Signature> DocumentedSignatures() {
  std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/docs/indicators.md");
  std::ostringstream document;
  document << file.rdbuf();
  const std::string text = document.str();
  static const std::regex row(R"(\n\| `([A-Z]+\([^`]*\))`)");
  static const std::regex signature(R"(([A-Z]+)\(\w+((?:,\w+)*)((?:\[,\w+)*)\]*\))");
  static const std::regex argument(R"(\w+)");
  const auto words = [](const std::string& list) {
    std::vector<std::string> found;
    for (std::sregex_iterator word(list.begin(), list.end(), argument), end; word != end; ++word) {
      found.push_back(word->str());
    }
    return found;
  };
  std::vector<Signature> signatures;
  for (std::sregex_iterator found(text.begin(), text.end(), row), end; found != end; ++found) {
    const std::string call = (*found)[1].str();
    std::smatch parts;
    if (call.ends_with("(...)")) continue;
    if (!std::regex_match(call, parts, signature)) {
      ADD_FAILURE() << "not a signature: " << call;
    } else {
      signatures.push_back({parts[1].str(), words(parts[2].str()), words(parts[3].str())});
    }
  }
  return signatures;
}

// A value that every call takes for an argument of that name.
std::string ValueOf(const std::string& name) {
  static const std::map<std::string, std::string> values = {
      {"field", "Close"}, {"high", "High"},  {"low", "Low"},    {"Mode", "1"},     {"Phase", "0"},
      {"Start", "0.02"},  {"Step", "0.02"},  {"Max", "0.2"},    {"NoClamp", "0"},  {"EveryBar", "0"},
      {"Cost", "0"},      {"Period", "D"},   {"Formula", "1"},  {"FromHour", "9"}, {"FromMinute", "30"},
      {"ToHour", "16"},   {"ToMinute", "0"}, {"file", "x.SYM"},
  };
  if (const auto known = values.find(name); known != values.end()) return known->second;
  if (name.ends_with("On")) return "1";
  return name.starts_with("U") ? "0.5" : "3";
}

// Those whose keyword is switched off are named by their class.
Call CallOf(const Signature& signature, const std::vector<std::string>& arguments) {
  std::string text = signature.keyword + "(ABC";
  for (const std::string& argument : arguments) text += "," + argument;
  text += ")";
  static const std::map<std::string, OperatorFactory> switched_off = {
      {"AMA", MakeOperator<OpAMA>}, {"VOLAEVM", MakeOperator<OpVOLA>}, {"VWAP", MakeOperator<OpVWAP>}};
  const auto off = switched_off.find(signature.keyword);
  return {text, off != switched_off.end() ? off->second : nullptr};
}

using DocumentedCallsTest = VendorTest;

TEST_F(DocumentedCallsTest, EachTakesTheArgumentsThatTheDocumentNames) {
  const std::vector<Signature> signatures = DocumentedSignatures();
  EXPECT_GE(signatures.size(), 30u) << "the calls are no longer found";
  for (const Signature& signature : signatures) {
    // These need more than bars: a file of symbols, and the float from a snapshot.
    if (signature.keyword == "OPTVOL" || signature.keyword == "FTC") continue;
    std::vector<std::string> given;
    for (const std::string& name : signature.required) given.push_back(ValueOf(name));
    const Call required = CallOf(signature, given);
    ASSERT_FALSE(Refuses(required)) << required;
    const std::string expression = Watch(required).Expression();

    if (!given.empty()) {
      const Call short_by_one = CallOf(signature, {given.begin(), given.end() - 1});
      EXPECT_TRUE(Refuses(short_by_one)) << short_by_one;
    }
    if (signature.optional.empty()) continue;
    std::vector<std::string> all = given, zeros = given;
    for (const std::string& name : signature.optional) {
      all.push_back(ValueOf(name));
      zeros.push_back("0");
    }
    EXPECT_FALSE(Refuses(CallOf(signature, all))) << CallOf(signature, all);
    EXPECT_EQ(Watch(CallOf(signature, zeros)).Expression(), expression) << "what is left out is not 0: " << required;
  }
}

}  // namespace
}  // namespace velmora
