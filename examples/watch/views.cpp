#include "views.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "indicator_fields.h"
#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"
#include "velmora/trecord_set.h"
#include "velmora/velmora_client.h"

namespace watch {
namespace {

using namespace velmora;
using namespace std::chrono_literals;

constexpr int kLongestText = 512;
constexpr short kSymbolUnknown = 2;

struct Column {
  std::string name;
  int16_t field;
};

// The text that `fill` writes into a buffer.
template <class Fill>
std::string TextOf(Fill fill) {
  char text[kLongestText] = "";
  fill(text, kLongestText);
  return text;
}

Row NamesOf(const std::vector<Column>& columns, Row first = {}) {
  for (const Column& column : columns) first.push_back(column.name);
  return first;
}

// The words of a request that stand where a symbol can: at its start, after an opening parenthesis and after an
// infix operator. A word before a parenthesis is a call, and one that begins with a digit a number.
std::vector<std::string> SymbolsOf(const std::string& request) {
  std::vector<std::string> symbols;
  bool symbol_may_follow = true;
  for (size_t start = 0; start < request.size();) {
    const size_t end = std::min(request.find_first_of("(),| ", start), request.size());
    const std::string word = request.substr(start, end - start);
    const char after = end < request.size() ? request[end] : '\0';
    if (!word.empty()) {
      const bool is_operator = word.find_first_not_of("*/+-<>") == std::string::npos;
      const bool is_number = std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.';
      if (symbol_may_follow && !is_operator && !is_number && after != '(') symbols.push_back(word);
      symbol_may_follow = is_operator;
    }
    if (after == '(' || after == '|') symbol_may_follow = true;
    if (after == ',' || after == ')') symbol_may_follow = false;
    start = end + 1;
  }
  return symbols;
}

// Creating a series has waited for the server to answer for its symbols.
std::string WhyNoSeries(const std::string& request) {
  for (const std::string& symbol : SymbolsOf(request)) {
    if (pVelmoraClient->CheckSymbolStatus(symbol.c_str()) == kSymbolUnknown) return "unknown symbol '" + symbol + "'";
  }
  return "bad request '" + request + "'";
}

std::string WhyNoSet(const std::string& request) {
  return "cannot open '" + request + "': bad request or unknown symbol";
}

// Owns a set. It must be the last member of its sink, so that no call arrives while the others are destroyed.
template <class Set>
class Handle {
 public:
  using Delete = void (VelmoraClient::*)(Set*);
  using Explain = std::string (*)(const std::string& request);

  Handle(Set* set, Delete drop, const std::string& request, Explain why_not = WhyNoSet) : set_(set), drop_(drop) {
    if (!set) throw std::runtime_error(why_not(request));
  }
  ~Handle() { (pVelmoraClient->*drop_)(set_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  Set* operator->() const { return set_; }

  std::string Title() const {
    return TextOf([&](char* text, int size) { set_->GetTitle(text, size); });
  }

  // Holds the data still for as long as the result lives.
  auto Hold() const {
    set_->EnterRead();
    return std::unique_ptr<Set, void (*)(Set*)>(set_, [](Set* set) { set->LeaveRead(); });
  }

 private:
  Set* const set_;
  const Delete drop_;
};

class SeriesView final : public View, private ITRecSetSink {
 public:
  SeriesView(const Options& options, WakeUp& changed)
      : changed_(changed),
        set_(pVelmoraClient->CreateTRecordSet(options.request.c_str()), &VelmoraClient::DeleteTRecordSet,
             options.request, WhyNoSeries) {
    for (const std::string& name : options.fields) {
      if (!IsTimeColumn(name) && !AddColumn(name)) throw std::runtime_error("unknown field '" + name + "'");
    }
    if (options.fields.empty()) AddUsualColumns();
    set_->SetSink(this);
    set_->SetAutoUpdate(AutoUpdate::kGrow);
    set_->Init(options.records, 0);
  }

  std::string Title() const override { return set_.Title(); }
  // An indicator never has a request pending, even while its input loads: only the sink hears when that is done. A
  // number asks for nothing, and so never hears it: it has its values at once, and no times.
  bool IsComplete() const override { return !set_->IsRequestPending() && (heard_complete_ || IsANumber()); }
  Row Header() const override { return NamesOf(columns_, {kTimeColumn}); }

  // A record without a time is left out, unless no record has one: a number holds its value at any time.
  std::vector<Row> Rows() const override {
    const auto still = set_.Hold();
    std::vector<Row> rows;
    int32_t first = 0, last = -1;
    set_->GetRecRange(&first, &last);
    for (int32_t index = first; index <= last; ++index) {
      Row row{OpenTime(index)};
      for (const Column& column : columns_) row.push_back(Value(index, column.field));
      rows.push_back(std::move(row));
    }
    const auto untimed = [](const Row& row) { return row.front().empty(); };
    if (!std::ranges::all_of(rows, untimed)) std::erase_if(rows, untimed);
    return rows;
  }

 private:
  static constexpr int kOpenTime = 1;
  // Every row begins with the record's open time, so a series' own field of this name is not shown again.
  static constexpr char kTimeColumn[] = "Time";

  // Field names match in any case.
  static bool IsTimeColumn(const std::string& name) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return std::ranges::equal(name, std::string_view(kTimeColumn), {}, lower, lower);
  }

  void OnNotify(TRecordSet*, Kind kind, int32_t, int32_t) override {
    if (kind == kComplete) heard_complete_ = true;
    changed_.Raise();
  }

  bool AddColumn(const std::string& name) {
    const int16_t field = set_->GetFieldIx(name.c_str());
    if (field >= 0) columns_.push_back({name, field});
    return field >= 0;
  }

  // The five of a bar; of an indicator, every field, in its order and by the first of its names.
  void AddUsualColumns() {
    const Row bar{"Open", "High", "Low", "Close", "Volume"};
    if (std::ranges::all_of(bar, [&](const std::string& name) { return AddColumn(name); })) return;
    columns_.clear();
    for (const std::string_view name : kIndicatorFieldNames) {
      const int16_t field = set_->GetFieldIx(std::string(name).c_str());
      if (field >= 0 && std::ranges::count(columns_, field, &Column::field) == 0) {
        columns_.push_back({std::string(name), field});
      }
    }
    std::ranges::sort(columns_, {}, &Column::field);
  }

  bool IsANumber() const {
    const auto still = set_.Hold();
    int32_t first = 0, last = -1;
    set_->GetRecRange(&first, &last);
    return first <= last && !columns_.empty() && OpenTime(first).empty() &&
           !Value(first, columns_.front().field).empty();
  }

  std::string OpenTime(int32_t index) const {
    uint32_t time = 0;
    if (!set_->GetETime(index, kOpenTime, &time)) return "";
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    pVelmoraClient->GetYMD(time, &year, &month, &day);
    pVelmoraClient->GetHMS(time, &hour, &minute, &second);
    return TextOf([&](char* text, int size) {
      std::snprintf(text, size, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    });
  }

  std::string Value(int32_t index, int16_t field) const {
    double value = 0;
    if (!set_->GetRecDouble(index, field, &value)) return "";
    return TextOf([&](char* text, int size) { std::snprintf(text, size, "%.10g", value); });
  }

  WakeUp& changed_;
  std::vector<Column> columns_;
  std::atomic<bool> heard_complete_ = false;
  Handle<TRecordSet> set_;
};

class SnapshotView final : public View, private ISSSetSink {
 public:
  SnapshotView(const Options& options, WakeUp& changed)
      : changed_(changed),
        columns_(ChooseColumns(options.fields)),
        set_(pVelmoraClient->CreateSnapshotSet(options.request.c_str()), &VelmoraClient::DeleteSnapshotSet,
             options.request) {
    set_->SetSink(this);
    set_->Init();
    // Reading a field asks for the chunk that holds it.
    for (const Column& column : columns_) set_->RetDWord(column.field);
  }

  std::string Title() const override { return set_.Title(); }
  bool IsComplete() const override { return !set_->IsRequestPending(); }
  Row Header() const override { return NamesOf(columns_); }

  std::vector<Row> Rows() const override {
    const auto still = set_.Hold();
    Row row;
    for (const Column& column : columns_) {
      row.push_back(TextOf([&](char* text, int size) { set_->FillBuff(column.field, text, size); }));
    }
    return {row};
  }

 private:
  // The usual fields have names here; any other is given by its number.
  static std::vector<Column> ChooseColumns(const Row& names) {
    using namespace snapshot_field;
    const std::vector<Column> usual{{"Last", kLast}, {"Change", kChange}, {"Bid", kBid}, {"Ask", kAsk},
                                    {"Open", kOpen}, {"High", kHigh},     {"Low", kLow}, {"Volume", kVolume}};
    std::vector<Column> chosen;
    for (const std::string& name : names) {
      const auto known = std::ranges::find(usual, name, &Column::name);
      chosen.push_back(known != usual.end()
                           ? *known
                           : Column{name, static_cast<int16_t>(ParseNumber(name, "an unnamed field", 0, 255))});
    }
    return chosen.empty() ? usual : chosen;
  }

  void OnFieldsChanged(SnapshotSet*, int32_t, const uint8_t*) override { changed_.Raise(); }

  WakeUp& changed_;
  const std::vector<Column> columns_;
  Handle<SnapshotSet> set_;
};

class DepthView final : public View, private ILevelIISetSink {
 public:
  DepthView(const Options& options, WakeUp& changed)
      : changed_(changed),
        depth_(options.records),
        set_(pVelmoraClient->CreateLevelIISet(options.request.c_str()), &VelmoraClient::DeleteLevelIISet,
             options.request) {
    set_->SetSink(this);
    set_->Init();
  }

  std::string Title() const override { return set_.Title(); }
  bool IsComplete() const override { return has_book_; }
  Row Header() const override { return {"Level", "Bidder", "BidSize", "Bid", "Asker", "AskSize", "Ask"}; }

  std::vector<Row> Rows() const override {
    const auto still = set_.Hold();
    std::vector<Row> rows;
    for (int level = 0; level < std::min(depth_, std::max(set_->GetNBids(), set_->GetNAsks())); ++level) {
      Row& row = rows.emplace_back(Row{std::to_string(level + 1)});
      for (const auto side : {&LevelIISet::GetBidRecString, &LevelIISet::GetAskRecString}) {
        for (const int16_t field : {LevelIISet::kParticipant, LevelIISet::kSize, LevelIISet::kPrice}) {
          row.push_back(TextOf([&](char* text, int size) { (*still.*side)(level, field, text, size); }));
        }
      }
    }
    return rows;
  }

 private:
  void OnNotify(LevelIISet*, Kind kind, uint32_t, uint32_t, uint32_t) override {
    if (kind == kBookChanged) has_book_ = true;
    changed_.Raise();
  }

  WakeUp& changed_;
  const int depth_;
  std::atomic<bool> has_book_ = false;
  Handle<LevelIISet> set_;
};

// The cells of a list, which the caller holds still.
template <class List>
std::vector<Row> CellsOf(const List& list, size_t count) {
  std::vector<Row> rows(count);
  for (size_t row = 0; row < count; ++row) {
    for (int16_t column = 0; column < list.GetNFields(); ++column) {
      const char* const cell = list.GetString(static_cast<int32_t>(row), column);
      rows[row].emplace_back(cell ? cell : "");
    }
  }
  return rows;
}

class SymbolsView final : public View, private ISymbolSetSink {
 public:
  SymbolsView(const Options& options, WakeUp& changed)
      : changed_(changed),
        set_(pVelmoraClient->CreateSymbolSet(options.request.c_str()), &VelmoraClient::DeleteSymbolSet,
             options.request) {
    set_->SetSink(this);
    set_->Init();
  }

  std::string Title() const override { return set_.Title(); }
  bool IsComplete() const override { return complete_; }
  Row Header() const override { return {"Symbol", "Description"}; }
  std::vector<Row> Rows() const override {
    const auto still = set_.Hold();
    return CellsOf(*still, still->GetNSymbols());
  }

 private:
  void OnNotify(SymbolSet*, Kind kind, int32_t, int32_t) override {
    if (kind == kComplete) complete_ = true;
    changed_.Raise();
  }

  WakeUp& changed_;
  std::atomic<bool> complete_ = false;
  Handle<SymbolSet> set_;
};

class TopView final : public View, private ITLSetSink {
 public:
  TopView(const Options& options, WakeUp& changed)
      : changed_(changed), set_(Create(options.request), &VelmoraClient::DeleteTopListSet, options.request) {
    set_->SetSink(this);
    set_->Init();
  }

  std::string Title() const override { return set_.Title(); }
  bool IsComplete() const override { return set_->GetNFields() > 0; }
  Row Header() const override {
    Row header{"Symbol"};
    for (int column = 1; column < set_->GetNFields(); ++column) {
      header.push_back(column == TopListSet::kNameColumn ? "Name" : "Column" + std::to_string(column));
    }
    return header;
  }
  std::vector<Row> Rows() const override {
    const auto still = set_.Hold();
    return CellsOf(*still, still->GetNRecs());
  }

 private:
  static constexpr int kCreateAttempts = 40;
  static constexpr auto kBetweenAttempts = 50ms;

  // No list opens before the names of all have arrived, which may be a moment after "Ready.".
  static TopListSet* Create(const std::string& name) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
      if (TopListSet* set = pVelmoraClient->CreateTopListSet(name.c_str())) return set;
      std::this_thread::sleep_for(kBetweenAttempts);
    }
    return nullptr;
  }

  void OnNotify(TopListSet*, Kind, int32_t, int32_t) override { changed_.Raise(); }

  WakeUp& changed_;
  Handle<TopListSet> set_;
};

}  // namespace

std::unique_ptr<View> View::Open(const Options& options, WakeUp& changed) {
  switch (options.set) {
    case SetKind::kSeries:
      return std::make_unique<SeriesView>(options, changed);
    case SetKind::kSnapshot:
      return std::make_unique<SnapshotView>(options, changed);
    case SetKind::kDepth:
      return std::make_unique<DepthView>(options, changed);
    case SetKind::kSymbols:
      return std::make_unique<SymbolsView>(options, changed);
    case SetKind::kTop:
      return std::make_unique<TopView>(options, changed);
  }
  throw std::logic_error("a kind of set without a view");
}

}  // namespace watch
