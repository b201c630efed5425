#pragma once

#include <cstdint>
#include <memory>

#include "velmora/export.h"
#include "velmora/library_object.h"

namespace velmora {

class TopicList;
template <typename Set, typename Sink>
class SinkLink;

// Hears of topic messages, on the library's dispatch thread. The host implements and owns it.
class ITopicSink {
 public:
  // Some topic message has arrived, for this set's topics or another's.
  virtual void OnNotify() = 0;

 protected:
  ~ITopicSink() = default;
};

// A list of topics that the server is told to follow. FrontInterfaceTable::CreateTopicSet opens one with its first
// topics. It belongs to the library and lives until that is unloaded: the host must not delete it.
//
// Hosts call the virtual methods by their position, so their order is fixed. Any thread may call, and no method throws.
class VELMORA_API TopicQuerySet final : public LibraryObject {
 public:
  ~TopicQuerySet();

  // These two do nothing.
  virtual void Reserved1();
  virtual void Reserved2();

  // Stores the sink and sends the whole list. Call it again after each logon: the list is not sent again by itself.
  virtual void Init(ITopicSink* sink);
  virtual ITopicSink* GetSink() const;

  // `topics` are separated by commas and compared exactly. Once Init has sent a list that was not empty, what these
  // change is sent at once.
  virtual void Add(const char* topics);
  virtual void Remove(const char* topics);

 private:
  friend class OpManager;
  friend class OpTopicQuery;

  TopicQuerySet();

  [[maybe_unused]] const uint32_t version_ = 200;  // For hosts, which find it behind the table of methods.
  SinkLink<TopicQuerySet, ITopicSink>* link_ = nullptr;
  const std::unique_ptr<TopicList> topics_;  // Null when memory was short.
};

}  // namespace velmora
