#pragma once

#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/memory.h"
#include "velmora/map_symbol.h"

namespace velmora {

// The definitions of composite symbols, in the order they were made. Any thread may call; the lock is a leaf.
class CompositeSymbols {
 public:
  // The one of the files that the server keeps current.
  static constexpr std::string_view kFileName = "CompSyms2.inf";

  // Reads the definition files in `folder`. A definition replaces those with its name or its tag; all others stay.
  // Returns whether the last file, which is optional like the rest, was there.
  bool ReadCompSyms(const std::string& folder);

  // Offers the definitions to `mapper` until one matches.
  void MapCompositeSymbol(MapSymbol_FindTagOrChain& mapper) const;

 private:
  // These two need the lock held.
  bool ReadCompSymsFile(const std::string& folder, std::string_view name);
  void Define(std::string_view line);

  mutable std::mutex mutex_;
  std::list<CompositeItem, EAllocator<CompositeItem>> items_;
};

// Pairs up the words of `text`: "A B C" gives "((A |B) |C)". A text that begins with '(' is a chain already. Empty
// when there is no word.
std::string BuildCompositeAlternatives(std::string_view text);

// Whether today's date (UTC) meets a line such as "#if DATE >= 20040101 AND DATE < 20040401". What is not understood
// imposes nothing.
bool EvalDateCondition(std::string_view line);

// Drops white space at both ends and shrinks each run between words to its last character.
std::string CollapseBlanks(std::string_view text);

}  // namespace velmora
