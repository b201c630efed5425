#include "web/web_link_map.h"

#include <algorithm>

#include "foundation/settings.h"
#include "foundation/static_order.h"
#include "foundation/text.h"
#include "platform/dialogs.h"
#include "platform/file.h"

namespace velmora {
namespace {

constexpr std::string_view kCommentMarks = "/;#";
constexpr char kLockMark = '!';

[[gnu::init_priority(kWebLinkOrder)]] WebLinkMap web_links;

bool Complain(std::string_view format, std::string_view path) {
  ShowMessageBox("", Format(format, path), DialogStyle::kWarning);
  return false;
}

}  // namespace

WebLinkMap& WebLinks() { return web_links; }

WebLinkMap::WebLinkMap() {
  try {
    for (const auto& [key, url] : settings::kWebLinks) Set(key, url);
  } catch (const std::bad_alloc&) {
    // The library loads all the same.
  }
}

std::string_view WebLinkMap::Find(std::string_view key) const {
  const auto link = links_.find(key);
  return link != links_.end() ? std::string_view(link->second) : "";
}

void WebLinkMap::Set(std::string_view key, std::string_view value) { links_[std::string(key)] = value; }

bool WebLinkMap::LoadUrlCacheFile(const std::string& path) {
  File file = File::Open(path, OpenMode::kRead);
  if (!file) return Complain("Plotwell was unable to load the URL cache file %s. Please reinstall Plotwell.", path);

  const auto take = [this](std::string_view line) { TakeLine(std::string(line)); };
  return ForEachLine(file, take) || Complain("An error occurred while reading %s.", path);
}

void WebLinkMap::TakeLine(std::string line) {
  std::ranges::replace(line, '\t', ' ');
  const std::string_view text = Trim(line);
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0 || text.find_first_of(kCommentMarks) == 0) return;

  const std::string key = ToUpper(Trim(text.substr(0, equals)));
  if (!Find(key).starts_with(kLockMark)) Set(key, Trim(text.substr(equals + 1)));
}

}  // namespace velmora
