#pragma once

#include <map>
#include <string>
#include <string_view>

namespace velmora {

// Named links to web pages. The value of a key that ends in "_S" holds one "%s", which stands for a symbol; since it
// may have come from a file, it must never be used as a printf format. Has no lock, and does not use EMalloc.
class WebLinkMap {
 public:
  // With the built-in links.
  WebLinkMap();

  // Empty for an unknown key.
  std::string_view Find(std::string_view key) const;
  void Set(std::string_view key, std::string_view value);

  // Takes over the "KEY = value" lines of a file, except where the present value begins with '!'. When the file cannot
  // be read the user is told, and what was read until then stays.
  [[nodiscard]] bool LoadUrlCacheFile(const std::string& path);

 private:
  void TakeLine(std::string line);

  std::map<std::string, std::string, std::less<>> links_;
};

// The process's links: filled as the library loads, before anything else, and destroyed last.
WebLinkMap& WebLinks();

}  // namespace velmora
