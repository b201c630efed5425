#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ListedOption {
  std::string symbol;
  bool is_put = false;
};

struct OptionList {
  std::vector<ListedOption> options;
  bool cut_short = false;  // By a read error.
};

// The symbols of a list file with "#CALLS" and "#PUTS" sections, in its order. A ".syn" file beside a ".SYM" file is
// read in its place. The file is read from a copy at `scratch_path`, so that its owner may go on writing it.
OptionList LoadSymbolList(std::string_view file_name, const std::string& scratch_path);

}  // namespace velmora
