#pragma once

#include <span>
#include <string>
#include <vector>

namespace watch {

enum class SetKind { kSeries, kSnapshot, kDepth, kSymbols, kTop };

struct Options {
  // Throws std::invalid_argument, whose text is for the user: a usage error.
  static Options Parse(std::span<char* const> arguments);

  bool help = false;  // Nothing else is read then.
  std::string server;
  std::string user = "guest";
  std::string password = "guest";
  SetKind set = SetKind::kSeries;
  int records = 20;
  std::vector<std::string> fields;
  int follow_seconds = 0;
  std::string request;
};

extern const char kUsage[];
// The usage, and then each option with its default.
extern const char kHelp[];

// Throws std::invalid_argument, naming `what`, unless the text is a number from `least` to `most`.
int ParseNumber(const std::string& text, const std::string& what, int least, int most);

}  // namespace watch
