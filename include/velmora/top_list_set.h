#pragma once

#include <cstdint>

#include "velmora/export.h"
#include "velmora/library_object.h"

namespace velmora {

class TopListSet;
template <typename Set, typename Sink>
class SinkLink;

// Hears what happens to a TopListSet. The host implements and owns it.
//
// It is called on the library's dispatch thread, and on that of the set's own Notify. The data of all sets is locked
// during a call, as after EnterRead: read, and return soon.
class ITLSetSink {
 public:
  enum Kind : int32_t { kChanged = 1 };

  // Row 0 and column 0 stand for a whole new table, TopListSet::kNameColumn for that row's name.
  virtual void OnNotify(TopListSet* set, Kind kind, int32_t row, int32_t column) = 0;

 protected:
  ~ITLSetSink() = default;
};

// A table of texts that the server keeps current, such as the day's most active stocks. The list "TopNList" has the
// names of the others in its first column. They arrive soon after a logon, and until then no other list can be opened.
//
// Any thread may call any method, and no method throws.
class VELMORA_API TopListSet : public LibraryObject {
 public:
  static constexpr int16_t kSymbolColumn = 0;
  // The name of the row's symbol, whatever the server sent there and however few columns the table has.
  static constexpr int16_t kNameColumn = 2;

  // What VelmoraClient::DeleteTopListSet does. No call of the sink starts afterwards.
  ~TopListSet();

  // From now on the sink hears of changes. A table that has arrived already is not announced: ask GetNRecs.
  bool Init();

  // Once it has returned, the former sink is not in use on any other thread.
  void SetSink(ITLSetSink* sink);
  ITLSetSink* GetSink() const;

  // Holds the table still between several reads. See TRecordSet::EnterRead for what not to do meanwhile.
  void EnterRead() const;
  void LeaveRead() const;

  // The numbers of rows and of columns.
  int GetNRecs() const;
  int GetNFields() const;

  // Null for a cell that does not exist. Call it after EnterRead or in the sink: the text is valid until LeaveRead or
  // the sink's return. It never waits: a name that has to be asked for is the symbol itself until the sink hears of it.
  const char* GetString(int32_t row, int16_t column) const;

  // The list's name and the time of its table, "Gainers at 09:30:00", cut to the buffer.
  void GetTitle(char* buffer, int length) const;

  // Calls this set's sink with kChanged, as the library does, with the data locked. False, and no call, without a sink
  // or before Init.
  bool Notify(int32_t row, int32_t column);

 private:
  friend class OpManager;

  TopListSet() = default;

  SinkLink<TopListSet, ITLSetSink>* link_ = nullptr;
};

}  // namespace velmora
