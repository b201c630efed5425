#pragma once

#include <string_view>

#include "foundation/memory.h"

namespace velmora {

// For hunting leaks: pointers with descriptions, reported to the debugger on request and at the end. Not synchronised.
class CMapAlloc {
 public:
  CMapAlloc() = default;
  CMapAlloc(const CMapAlloc&) = delete;
  CMapAlloc& operator=(const CMapAlloc&) = delete;
  // The title is read by those who watch the debugger output, so its misspelt class name stays.
  ~CMapAlloc() { Dump("CMapAlloc::~DMapAlloc report"); }

  void Add(const void* pointer, std::string_view description) { descriptions_[pointer] = description; }
  // Complains to the debugger about a pointer that was not added.
  void Remove(const void* pointer);
  void Dump(std::string_view title) const;

 private:
  EMap<const void*, EString> descriptions_;
};

}  // namespace velmora
