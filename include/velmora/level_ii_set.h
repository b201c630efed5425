#pragma once

#include <cstdint>

#include "velmora/export.h"
#include "velmora/library_object.h"

namespace velmora {

class LevelIISet;
template <typename Set, typename Sink>
class SinkLink;

// Hears what happens to a LevelIISet. The host implements and owns it.
//
// It is called on the library's dispatch thread, on the thread of an Init that finds the book already asked for, and
// on that of the set's own Notify. The data of all sets is locked during a call, as after EnterRead, so that `row`
// still holds: read, and return soon.
class ILevelIISetSink {
 public:
  enum Kind : uint32_t {
    kLookupEnded = 0,  // The symbol has been found or refused; the title tells which. It may come again.
    kBookChanged = 1,  // Any row may have changed. A long book comes in parts, with a call for each.
    kRowChanged = 2,   // One participant's quote has changed, and the rows that it passed have moved by one.
    kNamesKnown = 3,   // Participants that were shown as "?" may now have names.
  };

  // The bits of `changes`.
  enum Change : uint32_t {
    kTimeChanged = 1,
    kPriceChanged = 2,
    kSizeChanged = 4,
    kParticipantChanged = 8,
    kPriceTypeChanged = 16,
    kConditionChanged = 32,
    kNewRow = 63,
  };

  // The row of an update that removed a quote, or was none.
  static constexpr uint32_t kNoRow = 0xFFFFFFFF;

  // The last three are 0 except for kRowChanged, where `row` is the quote's new place.
  virtual void OnNotify(LevelIISet* set, Kind kind, uint32_t is_bid, uint32_t row, uint32_t changes) = 0;

 protected:
  ~ILevelIISetSink() = default;
};

// The market depth of one symbol: a row for each participant that bids, and for each that asks. Row 0 is the best.
//
//   LevelIISet* book = pVelmoraClient->CreateLevelIISet("ABC");
//   book->SetSink(&sink);
//   book->Init();
//   ... the sink hears kBookChanged ...
//   char price[32];
//   if (book->GetBidRecString(0, LevelIISet::kPrice, price, sizeof price)) ...
//
// Any thread may call any method, and no method throws. A getter that answers false leaves its output as it was,
// except that a text becomes empty. A text is cut to its buffer and always terminated.
class VELMORA_API LevelIISet : public LibraryObject {
 public:
  enum Field : int16_t {
    kTime = 0,         // An ETime. As text "HH:MM:SS", or "MM/DD HH:MM" when more than 12 hours old.
    kPrice = 1,        // Signed, in units of the row's price type.
    kSize = 2,         // As text it has thousands separators.
    kParticipant = 3,  // A code. As text its name, or "?" until the server has told it.
    kPriceType = 4,    // It has no text.
    kCondition = 5,    // One character. Rows with 'L' or 'N', in any case, come last.
    kSizeTrend = 6,    // 1, -1 or 0 against the participant's previous quote. It has no text.
    kPriceTrend = 7,   // The same for the price.
  };

  // What VelmoraClient::DeleteLevelIISet does. No call of the sink starts afterwards.
  ~LevelIISet();

  // Asks for the book, unless another set has done so. Until this call the sink hears nothing.
  bool Init();

  // Once it has returned, the former sink is not in use on any other thread.
  void SetSink(ILevelIISetSink* sink);
  ILevelIISetSink* GetSink() const;

  // Holds the rows still between several reads. See TRecordSet::EnterRead for what not to do meanwhile.
  void EnterRead() const;
  void LeaveRead() const;

  int GetNBids() const;
  int GetNAsks() const;
  int GetNFields() const;

  // False for a row or a field that does not exist, and for the text of a field that has none.
  bool GetBidRecDWord(int32_t row, int16_t field, uint32_t* value) const;
  bool GetAskRecDWord(int32_t row, int16_t field, uint32_t* value) const;
  bool GetBidRecString(int32_t row, int16_t field, char* buffer, int length) const;
  bool GetAskRecString(int32_t row, int16_t field, char* buffer, int length) const;

  // The symbol's name and " {Level II}", " {Regional}" or " {Island Book}". Without a symbol, the request and
  // " (Looking up..)" or " (Not Found!)".
  bool GetTitle(char* buffer, int length) const;
  // The text that opens the book again; see TRecordSet::GetExpr.
  bool GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const;

  // Calls this set's sink as the library does, with the data locked. False, and no call, without a sink or before Init.
  bool Notify(ILevelIISetSink::Kind kind, uint32_t is_bid, uint32_t row, uint32_t changes);

 private:
  friend class OpManager;

  LevelIISet() = default;

  SinkLink<LevelIISet, ILevelIISetSink>* link_ = nullptr;
};

}  // namespace velmora
