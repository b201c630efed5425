#pragma once

#include <cstdint>

#include "velmora/export.h"
#include "velmora/library_object.h"

namespace velmora {

class RecordWindow;
class TRecordSet;

// How the window of a set answers records that arrive or change.
enum class AutoUpdate : uint32_t {
  kFixed = 0,          // It never moves; only the part of a change inside it is reported.
  kFollow = 1,         // It moves forward with the newest record, unless it was scrolled back. A new set starts so.
  kGrow = 2,           // Its end moves forward with the newest record; its start stays.
  kSpan = 3,           // It spans all that the series holds, and Init asks for nothing.
  kSpanFixedBase = 4,  // As kSpan, but index 0 stays where it is even in indexing mode.
};

// Hears what happens to a TRecordSet. The host implements and owns it.
//
// It is called on the library's dispatch thread for data from the server, and on the host's own thread, before Init,
// SetNRecs or Scroll returns, for what those can answer at once. The calls for one set come in order and never on two
// threads at a time. The data is not locked during a call, so a sink may read, scroll and delete any set, its own too.
//
// No data flows while a sink runs on the dispatch thread, so return soon. Whoever causes a call while another is
// running waits for that one, a second at most, and leaves its own to the same thread. Deleting the set and SetSink
// wait without limit: never hold a lock that the sink takes while you do either.
class ITRecSetSink {
 public:
  enum Kind : int32_t {
    kScrolled = 0,  // The window has moved forward by `a` records; kChanged follows.
    kChanged = 1,   // Records `a` to `b` arrived or changed. With a > b the change lies beyond the window.
    kComplete = 2,  // A range requested of the series, by this set or another, is complete. It may come repeatedly.
  };

  virtual void OnNotify(TRecordSet* set, Kind kind, int32_t a, int32_t b) = 0;

 protected:
  ~ITRecSetSink() = default;
};

// A window onto a series of ticks, bars or computed values.
//
//   TRecordSet* bars = pVelmoraClient->CreateTRecordSet("ABC,5");
//   bars->SetSink(&sink);
//   bars->Init(100, 0);
//   ... the sink hears kComplete ...
//   bars->EnterRead();
//   int32_t first, last;
//   double close;
//   if (bars->GetRecRange(&first, &last) > 0 && bars->GetRecDouble(last, bars->GetFieldIx("Close"), &close)) ...
//   bars->LeaveRead();
//
// Index 0 is the record that holds the anchor time, so history has negative indexes; in indexing mode it is the
// window's first record. Times are ETime values: see VelmoraClient::MakeTime.
//
// Any thread may call any method, and no method throws. A getter that answers false leaves its output as it was,
// except that a text becomes empty. A text is cut to its buffer and always terminated.
class VELMORA_API TRecordSet : public LibraryObject {
 public:
  // What Init and SetNRecs answer.
  static constexpr int kFailed = 0;        // Memory is short, or the library is unloading.
  static constexpr int kStarted = 1;       // The sink hears of the records as they come.
  static constexpr int kPartlyServed = 2;  // The same, and some are there already.
  static constexpr int kServed = 3;        // Nothing is outstanding, and the sink has heard kComplete.

  // What VelmoraClient::DeleteTRecordSet does. It waits for a call of the sink that runs on another thread; none
  // starts afterwards.
  ~TRecordSet();

  // Opens the window on the `n` records up to the end of the request's range, and asks for them. `etime0`, unless it
  // is 0, replaces the anchor time. Until this call the set ignores every change.
  int Init(int n, uint32_t etime0);
  // Resizes the window, keeping its end (`from_end`) or its start, and asks for what is missing. With `n` 0 the window
  // is empty, and the next call places it anew at the record of the request's end.
  int SetNRecs(int32_t n, bool from_end);
  // Moves the window by `n` records, back in time for a negative `n`; with `request` it asks for what is missing.
  void Scroll(int32_t n, bool request);

  // Takes effect with the next change.
  void SetAutoUpdate(AutoUpdate mode);
  AutoUpdate GetAutoUpdate() const;
  void SetIndexingMode(bool on);
  bool GetIndexingMode() const;
  // Once it has returned, the former sink is not in use on any other thread.
  void SetSink(ITRecSetSink* sink);
  ITRecSetSink* GetSink() const;

  // Holds the data of all sets still, so that several reads agree with each other. The pairs may be nested, on any
  // sets of any kind and in any order. No data flows and no other thread reads meanwhile, so in between:
  //  - do not wait for another thread, nor take a lock that a sink takes;
  //  - do not connect, disconnect or take the connection's lock;
  //  - do not create or delete a set or change its sink: these let updates in when they have to wait.
  // Sink calls caused in between are made by the last LeaveRead.
  void EnterRead() const;
  void LeaveRead() const;

  int32_t GetNRecs() const;
  // Returns the number of records in the window. An empty window writes nothing.
  int32_t GetRecRange(int32_t* first, int32_t* last) const;
  uint32_t GetETime0() const;
  // The record that holds a time. When none does, `inexact` (which may be null) is set and the answer is a neighbour.
  int32_t GetIndex(uint32_t etime, bool* inexact) const;
  // A record's open time (`which` 1) or close time (`which` 0).
  bool GetETime(int32_t index, int which, uint32_t* etime) const;

  // -1 when the series has no such field.
  int16_t GetFieldIx(const char* name) const;
  uint8_t GetPriceType(int16_t field) const;
  // A value as a signed integer in units of the field's price type, as a real number, or as text. False when the
  // record has no value in that field.
  bool GetRecDWord(int32_t index, int16_t field, uint32_t* value) const;
  bool GetRecDouble(int32_t index, int16_t field, double* value) const;
  bool GetRecString(int32_t index, int16_t field, char* buffer, int length) const;

  // The extremes of a field over the window. Without any value: 0.0, INT32_MIN for the maximum, INT32_MAX for the
  // minimum.
  double GetMaxDoubleInField(int16_t field) const;
  double GetMinDoubleInField(int16_t field) const;
  int32_t GetMaxLongInField(int16_t field) const;
  int32_t GetMinLongInField(int16_t field) const;
  // The same over a range. Unlike every other index, `from` and `to` are the series' own: no index base is added.
  double GetMaxDoubleInField(int32_t from, int32_t to, int16_t field) const;
  double GetMinDoubleInField(int32_t from, int32_t to, int16_t field) const;
  int32_t GetMaxLongInField(int32_t from, int32_t to, int16_t field) const;
  int32_t GetMinLongInField(int32_t from, int32_t to, int16_t field) const;

  // 0 for ticks, 30 for each minute, 43200 daily, 216000 weekly, 864000 monthly, 2592000 quarterly, 15768000 yearly.
  uint32_t GetIntervalDWord() const;
  // ", 5 minute" in the long form, "5" in the short one.
  bool GetIntervalString(char* buffer, int length, bool long_form) const;
  // A field's short label.
  bool GetFieldTitle(int16_t field, char* buffer, int length) const;
  // The description of the series.
  bool GetTitle(char* buffer, int length) const;
  // The expression that opens the series again. With `with_equals` its symbols begin with "="; with the sixteen
  // `permission_words` (or null), those that the words make delayed end in "{D}".
  bool GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const;
  // An indicator's request applied to another one: "ABC,D" gives "MA(ABC,Close,10,0),D".
  bool GetNewExpr(char* buffer, int length, const char* request) const;

  bool IsRequestPending();
  // 0 for real-time data.
  uint8_t GetMinutesDelayed() const;

 private:
  friend class OpInput;
  friend class RecordWindow;

  TRecordSet() = default;

  RecordWindow* link_ = nullptr;
};

}  // namespace velmora
