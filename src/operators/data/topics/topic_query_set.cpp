/*
 * Carries the calls on a topic set to its TopicList, under the operator's lock and with the
 * requests of the operator's client. Init, Add, Remove and GetSink need link_ to be set; the
 * destructor alone allows for a set without one. Add and Remove send nothing until the list has
 * gone out, which is the work of Init.
 */
#include "velmora/topic_query_set.h"

#include "client/client_core.h"
#include "foundation/text.h"
#include "operators/data/topics/topic_list.h"
#include "operators/framework/op_base.h"
#include "operators/framework/sets/sink_link.h"

namespace velmora {
namespace {

// Runs `call(Requests&)` under the lock, if there is a list to work on.
template <typename Call>
void WithRequests(const SetLink& link, const TopicList* list, Call call) {
  link.Ask<OpBase>(false, [&](const OpBase& op) {
    if (list) call(op.client().requests());
    return true;
  });
}

}  // namespace

TopicQuerySet::TopicQuerySet() : topics_(std::make_unique<TopicList>()) {}

TopicQuerySet::~TopicQuerySet() {
  if (link_) link_->Close();
}

void TopicQuerySet::Reserved1() {}

void TopicQuerySet::Reserved2() {}

void TopicQuerySet::Init(ITopicSink* sink) {
  // In place before the topics are sent, so that the messages they bring find a sink.
  link_->SetSink(sink);
  WithRequests(*link_, topics_.get(), [&](Requests& requests) { topics_->SendWhole(requests); });
}

ITopicSink* TopicQuerySet::GetSink() const { return link_->GetSink(); }

void TopicQuerySet::Add(const char* topics) {
  WithRequests(*link_, topics_.get(), [&](Requests& requests) { topics_->Add(TextOrEmpty(topics), requests); });
}

void TopicQuerySet::Remove(const char* topics) {
  WithRequests(*link_, topics_.get(), [&](Requests& requests) { topics_->Remove(TextOrEmpty(topics), requests); });
}

}  // namespace velmora
