#pragma once

#include <cstdint>

#include "velmora/export.h"
#include "velmora/library_object.h"

namespace velmora {

class SymbolSet;
template <typename Set, typename Sink>
class SinkLink;

// Hears what happens to a SymbolSet. The host implements and owns it.
//
// It is called on the library's dispatch thread, on the thread of an Init that finds the list complete, and on that of
// the set's own Notify. The data of all sets is locked during a call, as after EnterRead: read, and return soon.
class ISymbolSetSink {
 public:
  enum Kind : int32_t {
    kRowsAdded = 1,           // Rows `a` to `b`; none when b < a.
    kDescriptionChanged = 2,  // That of row `a`, which is also `b`.
    kComplete = 3,            // No more rows will come.
  };

  virtual void OnNotify(SymbolSet* set, Kind kind, int32_t a, int32_t b) = 0;

 protected:
  ~ISymbolSetSink() = default;
};

// A list of symbols with their descriptions, opened with one of these texts:
//
//   "StockOptions,ABC"                    the options on a stock
//   "Optionables,TEXT"                    stocks that have options; the server interprets the text
//   "IndustryGroups,NAME"                 the stocks of an industry
//   "IndustryGroups,Sectors"              the sectors, as four-digit codes with their names
//   "IndustryGroups,Industries[,SECTOR]"  the industries, likewise
//
// Any thread may call any method, and no method throws.
class VELMORA_API SymbolSet : public LibraryObject {
 public:
  enum Field : int16_t { kSymbol = 0, kDescription = 1 };

  // What VelmoraClient::DeleteSymbolSet does. No call of the sink starts afterwards.
  ~SymbolSet();

  // Until this call the sink hears nothing. A list that is complete already is announced anew, to all its sets; the
  // rows that an incomplete one has by now are not.
  bool Init();

  // Once it has returned, the former sink is not in use on any other thread.
  void SetSink(ISymbolSetSink* sink);
  ISymbolSetSink* GetSink() const;

  // Holds the rows still between several reads. See TRecordSet::EnterRead for what not to do meanwhile.
  void EnterRead() const;
  void LeaveRead() const;

  uint32_t GetNSymbols() const;
  int GetNFields() const;

  // Null for a row or a field that does not exist. Call it after EnterRead or in the sink: the text is valid until
  // LeaveRead or the sink's return. It never waits: a description that has to be asked for is the symbol itself until
  // the sink hears kDescriptionChanged.
  const char* GetString(int32_t row, int16_t field) const;

  // Both give the text that opened the list, cut to the buffer. The title adds " (Looking up..)" until the list is
  // complete. The last two arguments make no difference.
  bool GetTitle(char* buffer, int length) const;
  bool GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const;

  // Calls this set's sink as the library does, with the data locked. False, and no call, without a sink or before Init.
  bool Notify(ISymbolSetSink::Kind kind, int32_t a, int32_t b);

 private:
  friend class OpManager;

  SymbolSet() = default;

  SinkLink<SymbolSet, ISymbolSetSink>* link_ = nullptr;
};

}  // namespace velmora
