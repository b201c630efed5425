#include "velmora/map_symbol.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "foundation/memory.h"
#include "foundation/text.h"

// The host calls these directly, so nothing here throws: a text that cannot be allocated is null.

namespace velmora {
namespace {

char* NewText(std::string_view head, std::string_view tail = {}) {
  char* text = static_cast<char*>(AllocateBlock(head.size() + tail.size() + 1));
  if (text) *std::ranges::copy(tail, std::ranges::copy(head, text).out).out = '\0';
  return text;
}

char* Duplicate(const char* text) { return text ? NewText(text) : nullptr; }

void Replace(char*& owned, char* text) { FreeBlock(std::exchange(owned, text)); }

uint32_t Length(const char* text) { return static_cast<uint32_t>(TextOrEmpty(text).size()); }

}  // namespace

CompositeItem::CompositeItem(const char* name, const char* tag, const char* description, const char* front,
                             const char* chain)
    : name_(Duplicate(name)),
      tag_(Duplicate(tag)),
      description_(Duplicate(description)),
      front_(Duplicate(front)),
      chain_(Duplicate(chain)),
      plain_chain_(Duplicate(chain)) {
  if (plain_chain_) *std::remove(plain_chain_, plain_chain_ + Length(plain_chain_), '#') = '\0';
}

CompositeItem::~CompositeItem() {
  for (char* text : {name_, tag_, description_, front_, chain_, plain_chain_}) FreeBlock(text);
}

const char* CompositeItem::name() const { return TextOrEmpty(name_).data(); }
const char* CompositeItem::tag() const { return TextOrEmpty(tag_).data(); }
const char* CompositeItem::description() const { return TextOrEmpty(description_).data(); }
const char* CompositeItem::front() const { return TextOrEmpty(front_).data(); }
const char* CompositeItem::chain() const { return TextOrEmpty(chain_).data(); }
const char* CompositeItem::plain_chain() const { return TextOrEmpty(plain_chain_).data(); }

MapSymbol_FindTagOrChain::MapSymbol_FindTagOrChain() { Init("", 0); }

MapSymbol_FindTagOrChain::MapSymbol_FindTagOrChain(const MapSymbol_FindTagOrChain& other) { *this = other; }

MapSymbol_FindTagOrChain& MapSymbol_FindTagOrChain::operator=(const MapSymbol_FindTagOrChain& other) {
  if (this == &other) return *this;
  Init(other.input_, other.mode_);
  Replace(out_chain_, Duplicate(other.out_chain_));
  Replace(out_front_, Duplicate(other.out_front_));
  Replace(full_out_front_, Duplicate(other.full_out_front_));
  std::ranges::copy(other.name_, name_);
  std::ranges::copy(other.tag_, tag_);
  std::ranges::copy(other.tag_with_interval_, tag_with_interval_);
  std::ranges::copy(other.description_, description_);
  result_ = other.result_ && HasOutputs();
  return *this;
}

MapSymbol_FindTagOrChain::~MapSymbol_FindTagOrChain() {
  for (char* text : {input_, out_chain_, out_front_, full_out_front_}) FreeBlock(text);
}

void MapSymbol_FindTagOrChain::Init(const char* text, int mode) {
  Replace(input_, Duplicate(text));
  interval_ = FindIntervalComma(input_);
  interval_length_ = Length(interval_);
  mode_ = mode;
  result_ = 0;
  name_[0] = tag_[0] = tag_with_interval_[0] = description_[0] = '\0';
}

int MapSymbol_FindTagOrChain::MapCompositeItem(const CompositeItem* item) {
  if (!item || !input_) return static_cast<int>(result_);

  const std::string_view symbol(input_, Length(input_) - interval_length_);
  const auto is_symbol = [&](const char* text) { return EqualsIgnoreCase(text, symbol); };
  if (std::ranges::any_of(std::array{item->name(), item->tag(), item->plain_chain(), item->chain()}, is_symbol)) {
    TakeMatch(*item);
  }
  return static_cast<int>(result_);
}

const char* MapSymbol_FindTagOrChain::getOutChain() const { return out_chain_; }
const char* MapSymbol_FindTagOrChain::getOutFront() const { return out_front_; }
const char* MapSymbol_FindTagOrChain::getFullOutFront() const { return full_out_front_; }

uint32_t MapSymbol_FindTagOrChain::getOutChainLength() const { return Length(out_chain_); }
uint32_t MapSymbol_FindTagOrChain::getOutFrontLength() const { return Length(out_front_); }
uint32_t MapSymbol_FindTagOrChain::getFullOutFrontLength() const { return Length(full_out_front_); }

MapSymbol_FindTagOrChain::operator bool() const { return result_ != 0; }
MapSymbol_FindTagOrChain::operator uint32_t() const { return result_; }
MapSymbol_FindTagOrChain::operator const char*() const { return tag_; }

const char* MapSymbol_FindTagOrChain::FindIntervalComma(const char* text) {
  int depth = 0;
  for (const char& c : TextOrEmpty(text)) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) return &c;
  }
  return nullptr;
}

void MapSymbol_FindTagOrChain::TakeMatch(const CompositeItem& item) {
  const std::string_view interval = TextOrEmpty(interval_);
  CopyText(name_, kFieldSize, item.name());
  CopyText(tag_, kFieldSize, item.tag());
  CopyText(description_, kFieldSize, item.description());

  const size_t tag_length = Length(tag_);
  std::ranges::copy(tag_, tag_with_interval_);
  CopyText(tag_with_interval_ + tag_length, kFieldSize - tag_length, interval);

  Replace(out_chain_, NewText(item.chain(), interval));
  Replace(out_front_, NewText(item.front()));
  Replace(full_out_front_, NewText(item.front(), interval));
  result_ = HasOutputs();
}

bool MapSymbol_FindTagOrChain::HasOutputs() const { return out_chain_ && out_front_ && full_out_front_; }

}  // namespace velmora
