// Composite symbols: names that stand for another symbol, or for a chain of alternatives such as the contracts behind
// a continuous future. They are defined by the "CompSyms" files in the host program's folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmora/export.h"

namespace velmora {

// One definition. Keeps copies of its texts.
class VELMORA_API CompositeItem {
 public:
  CompositeItem(const char* name, const char* tag, const char* description, const char* front, const char* chain);
  virtual ~CompositeItem();

  CompositeItem(const CompositeItem&) = delete;
  CompositeItem& operator=(const CompositeItem&) = delete;

  // The two names of the composite.
  const char* name() const;
  const char* tag() const;

  const char* description() const;

  // The symbol that the composite stands for at present.
  const char* front() const;

  // The alternatives as an expression, such as "((A |B) |C)", and the same without any '#'.
  const char* chain() const;
  const char* plain_chain() const;

 private:
  char* name_;
  char* tag_;
  char* description_;
  char* front_;
  char* chain_;
  char* plain_chain_;
};

// Maps a text such as "ES,5" (a symbol and, optionally, a comma and an interval) against the definitions:
//
//   MapSymbol_FindTagOrChain mapped("ES,5", 1);
//   if (mapped) set = pVelmoraClient->CreateTRecordSet(mapped.getOutChain());
//
// Works on the caller's thread, at any time, connected or not. One object serves one thread at a time.
class VELMORA_API MapSymbol_FindTagOrChain {
 public:
  MapSymbol_FindTagOrChain();

  // As Set().
  MapSymbol_FindTagOrChain(const char* text, int mode);

  MapSymbol_FindTagOrChain(const MapSymbol_FindTagOrChain& other);
  MapSymbol_FindTagOrChain& operator=(const MapSymbol_FindTagOrChain& other);
  ~MapSymbol_FindTagOrChain();

  // Takes a copy of the text and forgets the last result. The three outputs keep their texts until the next match.
  void Init(const char* text, int mode);

  // Init(); then, unless the mode is 0, looks the text up among the library's definitions. True when one matched.
  bool Set(const char* text, int mode);

  // Tries one definition. It matches when the symbol is, in any case, its name, its tag or its chain (with or without
  // the '#' marks). Returns the result: 1 once a definition has matched, else 0.
  int MapCompositeItem(const CompositeItem* item);

  // The outputs of the last match, null before any: the chain with the interval, the front symbol, and the front
  // symbol with the interval. They stay valid until the next match or assignment.
  const char* getOutChain() const;
  const char* getOutFront() const;
  const char* getFullOutFront() const;

  // Their lengths; 0 before any match.
  uint32_t getOutChainLength() const;
  uint32_t getOutFrontLength() const;
  uint32_t getFullOutFrontLength() const;

  // Whether the present text has matched.
  operator bool() const;
  operator uint32_t() const;

  // The tag of the matching definition, cut to 259 characters; empty without a match.
  operator const char*() const;

 private:
  static constexpr size_t kFieldSize = 260;

  // The first comma outside parentheses, or null.
  static const char* FindIntervalComma(const char* text);

  void TakeMatch(const CompositeItem& item);
  bool HasOutputs() const;

  char* input_ = nullptr;
  const char* interval_ = nullptr;  // Points into input_, at the comma.
  uint32_t interval_length_ = 0;
  uint32_t result_ = 0;
  int32_t mode_ = 0;
  char* out_chain_ = nullptr;
  char* out_front_ = nullptr;
  char* full_out_front_ = nullptr;
  char name_[kFieldSize] = {};
  char tag_[kFieldSize] = {};
  char tag_with_interval_[kFieldSize] = {};
  char description_[kFieldSize] = {};
};

}  // namespace velmora
