#include "client/text_poster.h"

namespace velmora {

void TextPoster::Post(HostWindow window, uintptr_t wparam, std::string_view text) {
  std::list<std::string> copy;
  const char* address = copy.emplace_back(text).c_str();
  // A message that a full queue refuses must not push out the texts of those that it holds.
  if (!window.Post(message_, wparam, reinterpret_cast<intptr_t>(address))) return;

  const std::lock_guard lock(mutex_);
  posted_.splice(posted_.end(), copy);
  if (posted_.size() > kPostedTextsKept) posted_.pop_front();
}

}  // namespace velmora
