#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/memory.h"

namespace velmora {

// The four-character names of Level II participants, by the code index that book rows carry.
// Any thread; its lock is an innermost one.
class CodeTable {
 public:
  // Nothing for a code that was never asked for; the empty text while the answer is awaited.
  std::optional<std::string> GetCodeTableEntry(uint16_t index) const;

  // Whether a book that shows the code should ask for its name: it has no entry, or its name is in doubt.
  bool NeedsAsking(uint16_t index) const;
  // Marks the code as asked for, forgetting the name that it had.
  void MarkRequested(uint16_t index);
  // Marks the codes that have no entry yet as asked for, and gives them back, each once, together with those whose
  // names are in doubt, which keep them until the answer.
  std::vector<uint16_t> MarkNewCodes(std::span<const uint16_t> indexes);

  // Takes in the whole Level II reply of the code form. False, and nothing changes, when it is malformed.
  bool OnCodeTableUpdate(std::span<const uint8_t> message);

  // Lets the codes whose answers were lost with the connection be asked for again.
  void ForgetUnanswered();
  // Puts every name in doubt, answered or not, after the stream may have brought made-up ones: each is asked for once
  // more when a book next shows it. A name that comes meanwhile leaves it in doubt.
  void DoubtAll();
  void Clear();

 private:
  mutable std::mutex mutex_;
  EMap<uint16_t, EString> names_;
  ESet<uint16_t> doubted_;  // Codes of `names_`.
};

}  // namespace velmora
