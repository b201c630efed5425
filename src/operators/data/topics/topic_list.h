#pragma once

#include <string_view>

#include "foundation/memory.h"

namespace velmora {

class Requests;

// The topics of one set, in the order of their addition, and what the server is told of them. Topics are passed
// separated by commas. Needs the operator lock.
class TopicList : public Pooled {
 public:
  void SendWhole(Requests& requests);
  // Once the list has been sent, these send what they change.
  void Add(std::string_view topics, Requests& requests);
  void Remove(std::string_view topics, Requests& requests);

 private:
  EVector<EString> topics_;
  bool sent_ = false;
};

}  // namespace velmora
