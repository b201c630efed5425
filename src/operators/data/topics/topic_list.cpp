/*
 * Keeps a set's topics free of duplicates and tells the server of changes by naming just the
 * topics that changed. SendWhole sends the full list. Until it has sent one with a topic in it,
 * Add and Remove alter the list without a request.
 */
#include "operators/data/topics/topic_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/requests/requests.h"

namespace velmora {
namespace {

constexpr uint8_t kWholeList = 0;
constexpr uint8_t kAddedTopics = 1;
constexpr uint8_t kRemovedTopics = 2;

// What the server gets in place of an empty list.
constexpr std::string_view kNoTopics = "sucks";

// The pieces point into `text`, so it must outlive them. Empty ones are left out: "a,,b," gives a
// and b.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> topics;
  for (size_t begin = 0, end; begin < text.size(); begin = end + 1) {
    end = std::min(text.find(',', begin), text.size());
    if (end > begin) topics.push_back(text.substr(begin, end - begin));
  }
  return topics;
}

void Append(std::string& joined, std::string_view topic) { joined.append(joined.empty() ? "" : ",").append(topic); }

}  // namespace

void TopicList::SendWhole(Requests& requests) {
  std::string joined;
  for (const EString& topic : topics_) Append(joined, topic);
  if (!joined.empty()) sent_ = true;
  requests.SendTopicRequest(joined.empty() ? kNoTopics : joined, kWholeList);
}

void TopicList::Add(std::string_view topics, Requests& requests) {
  std::string added;
  for (const std::string_view topic : Split(topics)) {
    // Topics added earlier in this call count too, so "a,a" is added and sent once.
    if (std::ranges::find(topics_, topic) != topics_.end()) continue;
    topics_.emplace_back(topic);
    Append(added, topic);
  }
  if (sent_ && !added.empty()) requests.SendTopicRequest(added, kAddedTopics);
}

void TopicList::Remove(std::string_view topics, Requests& requests) {
  std::string removed;
  for (const std::string_view topic : Split(topics)) {
    if (std::erase(topics_, topic) > 0) Append(removed, topic);
  }
  if (sent_ && !removed.empty()) requests.SendTopicRequest(removed, kRemovedTopics);
}

}  // namespace velmora
