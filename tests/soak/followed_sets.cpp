/*
 * Opens the series and the other sets on the global client, draws what they hold as named lines of
 * text, and finds the first line in which two drawings differ. Fields that depend on when a client
 * opened its sets are never drawn. What else may differ, such as a longer window, is allowed for
 * in `FirstDifference` by the kind that `Draw` gives each drawing. Sets are matched to their names
 * by position, so one that did not open keeps its place as a null.
 */
#include "soak/followed_sets.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "end_to_end/market/expected_series.h"
#include "end_to_end/market/reading.h"
#include "foundation/text.h"
#include "velmora/velmora_client.h"

namespace velmora {
namespace {

constexpr int kTextSize = 256;
constexpr int16_t kMostFields = 32;
constexpr int kSnapshotFields = 256;
constexpr std::array kOtherSymbols = {"ABC", "XYZ"};
constexpr const char* kTopListName = "the top list MostActive";
constexpr const char* kSymbolListName = "the symbol list of Widgets";

std::string SnapshotName(const char* symbol) { return Format("the snapshot of %s", symbol); }
std::string BookName(const char* symbol) { return Format("the book of %s", symbol); }

// They tell what the client has seen since it opened the set, or how long ago that was, so two clients differ in them.
constexpr std::array<int16_t, 5> kFieldsOfWhatWasSeen = {
    snapshot_field::kTickHistory,   snapshot_field::kTickChange,         snapshot_field::kBestBidChange,
    snapshot_field::kBestAskChange, snapshot_field::kTimeSinceLastTrade,
};

// The trends of a row compare a quote with the one before it, which a client that opened later never saw.
constexpr std::array kBookFields = {LevelIISet::kTime,        LevelIISet::kPrice,     LevelIISet::kSize,
                                    LevelIISet::kParticipant, LevelIISet::kPriceType, LevelIISet::kCondition};

template <class Set>
std::unique_ptr<Set> OpenFollowed(Listeners& sinks, Set* set, std::string name) {
  // The sink is attached before `Init`, so that it can hear what `Init` sets off. A null set still
  // gets its listener but is not initialised, and the null is passed on to the caller.
  if (Follow(sinks, set, std::move(name))) set->Init();
  return std::unique_ptr<Set>(set);
}

std::string TextOf(auto read) {
  char text[kTextSize] = "";
  // A failed read gives "-", which keeps a missing value apart from an empty text.
  return read(text) ? text : "-";
}

// Not every series names its fields, but its newest record has a value in each.
int16_t CountFields(const TRecordSet& set, int32_t newest) {
  char text[kTextSize];
  int16_t fields = 0;
  for (int16_t field = 0; field < kMostFields; ++field) {
    // This keeps the highest field that answers, not a count of those that do. If fields 0, 1 and
    // 3 answer, the result is 4, and field 2 is drawn as "-" unless a record has text for it.
    if (set.GetFieldTitle(field, text, kTextSize) || set.GetRecString(newest, field, text, kTextSize))
      fields = field + 1;
  }
  return fields;
}

std::vector<std::string> DrawSeries(const TRecordSet& set) {
  const Reading reading(set);
  std::vector<std::string> lines;
  // An empty range to begin with: if `GetRecRange` sets neither, the loop below draws no rows.
  int32_t first = 0, last = -1;
  set.GetRecRange(&first, &last);
  const int16_t fields = CountFields(set, last);
  for (int32_t index = first; index <= last; ++index) {
    uint32_t time = 0;
    set.GetETime(index, 1, &time);
    std::string& line = lines.emplace_back(ETime(time).Format());
    for (int16_t field = 0; field < fields; ++field) {
      line += " " + TextOf([&](char* text) { return set.GetRecString(index, field, text, kTextSize); });
    }
  }
  return lines;
}

std::vector<std::string> DrawSnapshot(const SnapshotSet& set) {
  const Reading reading(set);
  std::vector<std::string> lines;
  for (int16_t field = 0; field < kSnapshotFields; ++field) {
    if (std::ranges::count(kFieldsOfWhatWasSeen, field) != 0) continue;
    char text[kTextSize];
    // A field without a value leaves no line, so positions say nothing about which field a line
    // shows. The number in front does, and `SameField` relies on it.
    if (set.FillBuff(field, text, kTextSize)) lines.push_back(Format("%d %s", field, text));
  }
  return lines;
}

std::vector<std::string> DrawBook(const LevelIISet& set) {
  const Reading reading(set);
  std::vector<std::string> lines;
  // The getters come in as member pointers, so both sides share one layout. Each field is drawn as
  // number/text, with "-" for a half that is missing: a number of 500 without text becomes
  // "500/-".
  const auto draw_side = [&](const char* side, int rows, auto get_number, auto get_text) {
    for (int32_t row = 0; row < rows; ++row) {
      std::string& line = lines.emplace_back(side);
      for (const int16_t field : kBookFields) {
        uint32_t number = 0;
        const bool has_number = (set.*get_number)(row, field, &number);
        line += Format(" %s/%s", has_number ? std::to_string(number) : "-",
                       TextOf([&](char* text) { return (set.*get_text)(row, field, text, kTextSize); }));
      }
    }
  };
  draw_side("bid", set.GetNBids(), &LevelIISet::GetBidRecDWord, &LevelIISet::GetBidRecString);
  draw_side("ask", set.GetNAsks(), &LevelIISet::GetAskRecDWord, &LevelIISet::GetAskRecString);
  return lines;
}

std::vector<std::string> DrawTopList(const TopListSet& set) {
  const Reading reading(set);
  std::vector<std::string> lines;
  // The name column is drawn even when the set reports too few fields to reach it.
  const auto columns = static_cast<int16_t>(std::max(set.GetNFields(), TopListSet::kNameColumn + 1));
  for (int32_t row = 0; row < set.GetNRecs(); ++row) {
    std::string& line = lines.emplace_back();
    for (int16_t column = 0; column < columns; ++column) {
      const char* cell = set.GetString(row, column);
      line += Format("|%s", cell ? cell : "-");
    }
  }
  return lines;
}

std::vector<std::string> DrawSymbols(const SymbolSet& set) {
  const Reading reading(set);
  std::vector<std::string> lines;
  // `cmp_less` compares the values correctly even if the count is unsigned and the row is signed.
  for (int32_t row = 0; std::cmp_less(row, set.GetNSymbols()); ++row) {
    const char* symbol = set.GetString(row, SymbolSet::kSymbol);
    const char* description = set.GetString(row, SymbolSet::kDescription);
    lines.push_back(Format("%s %s", symbol ? symbol : "-", description ? description : "-"));
  }
  return lines;
}

// Lines of a snapshot begin with the field's number.
bool SameField(std::string_view line, std::string_view other) {
  const size_t end = line.find(' ');
  // The space is compared too, so field 1 does not match field 12: "1 " differs from "12". A line
  // without a space gives `npos` and matches nothing.
  return other.size() > end && other.substr(0, end + 1) == line.substr(0, end + 1);
}

template <class Set, class DrawSet>
void DrawInto(Drawings& drawings, const Set* set, std::string name, DrawSet draw) {
  // Added before the set is looked at, so that a set that did not open still appears, with its
  // name and no lines. The callers then set the kind on the last drawing.
  Drawing& drawing = drawings.emplace_back(Drawing{std::move(name), {}});
  if (set) drawing.lines = draw(*set);
}

}  // namespace

Sets OpenAllSeries() {
  Sets sets;
  for (const Series& series : kSeries) {
    const auto& set = sets.emplace_back(pVelmoraClient->CreateTRecordSet(series.request));
    // The null stays in the list, because `Draw` takes the name of each set from the same position
    // in `kSeries`.
    if (!set) continue;
    set->Init(series.window, 0);
    set->SetAutoUpdate(AutoUpdate::kGrow);
  }
  return sets;
}

OtherSets OpenOtherSets(Listeners& sinks) {
  VelmoraClient& client = *pVelmoraClient;
  OtherSets sets;
  for (const char* symbol : kOtherSymbols) {
    sets.snapshots.push_back(OpenFollowed(sinks, client.CreateSnapshotSet(symbol), SnapshotName(symbol)));
    sets.books.push_back(OpenFollowed(sinks, client.CreateLevelIISet(symbol), BookName(symbol)));
  }
  sets.top_list = OpenFollowed(sinks, client.CreateTopListSet("MostActive"), kTopListName);
  sets.symbols = OpenFollowed(sinks, client.CreateSymbolSet("IndustryGroups,Widgets"), kSymbolListName);
  // This marks the symbol list's listener, so it must come right after that set is opened, before
  // another is followed.
  sinks.back().quiet = true;
  return sets;
}

Drawings Draw(const Sets& series, const OtherSets& others) {
  Drawings drawings;
  for (size_t i = 0; i < series.size(); ++i) {
    DrawInto(drawings, series[i].get(), kSeries[i].request, DrawSeries);
    drawings.back().kind = Drawing::Kind::kSeries;
  }
  for (size_t i = 0; i < others.snapshots.size(); ++i) {
    DrawInto(drawings, others.snapshots[i].get(), SnapshotName(kOtherSymbols[i]), DrawSnapshot);
    drawings.back().kind = Drawing::Kind::kSnapshot;
  }
  for (size_t i = 0; i < others.books.size(); ++i) {
    // Books keep the kind `kWhole`, as do the two lists below, so they have to agree line for
    // line.
    DrawInto(drawings, others.books[i].get(), BookName(kOtherSymbols[i]), DrawBook);
  }
  DrawInto(drawings, others.top_list.get(), kTopListName, DrawTopList);
  DrawInto(drawings, others.symbols.get(), kSymbolListName, DrawSymbols);
  return drawings;
}

std::string FirstDifference(const Drawing& ours, const Drawing& fresh) {
  std::vector<std::string> compared = ours.lines;
  if (ours.kind == Drawing::Kind::kSeries && compared.size() > fresh.lines.size()) {
    // Keeps the newest rows: with 10 of ours and 7 fresh, the first 3 go. A series of ours that is
    // shorter is left as it is and so counts as different. If `fresh` has no lines, all of ours go
    // and no difference is found.
    compared.erase(compared.begin(), compared.end() - std::ssize(fresh.lines));
  }
  if (ours.kind == Drawing::Kind::kSnapshot) {
    // Drops only the fields that `fresh` lacks. A field that only `fresh` has still shows up as a
    // difference.
    std::erase_if(compared, [&](const std::string& line) {
      return std::ranges::none_of(fresh.lines, [&](const std::string& field) { return SameField(line, field); });
    });
  }
  const auto [line, wanted] = std::ranges::mismatch(compared, fresh.lines);
  if (line == compared.end() && wanted == fresh.lines.end()) return "";
  const auto quoted = [](auto at, const auto& lines) { return at == lines.end() ? "nothing" : "\"" + *at + "\""; };
  return Format("of %u lines in place of %u, line %d is %s in place of %s", compared.size(), fresh.lines.size(),
                line - compared.begin(), quoted(line, compared), quoted(wanted, fresh.lines));
}

}  // namespace velmora
