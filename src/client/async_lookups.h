#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/parameters.h"

namespace velmora {

class SymbolRegistry;

// The host's symbol look-ups that are answered by a window message. Any thread may call. The lock is taken before the
// registry's, and is not held while posting.
class AsyncLookups {
 public:
  explicit AsyncLookups(SymbolRegistry& symbols) : symbols_(symbols) {}

  // Answers at once when it can, otherwise keeps the block until it can. A block of another size is ignored.
  void LookUp(SymbolLookupBlock& block);

  // The server has answered; `index` is 0 when it does not know the text.
  void OnSymbolAnswer(std::string_view asked_text, uint32_t index);

  // After a logon: asks for everything that is still unanswered.
  void AskAgain();

 private:
  using Blocks = std::vector<SymbolLookupBlock*>;

  void Answer(SymbolLookupBlock& block, uint32_t index) const;

  SymbolRegistry& symbols_;
  std::mutex mutex_;
  std::map<std::string, Blocks, std::less<>> waiting_;  // By the text sent, oldest first.
};

}  // namespace velmora
