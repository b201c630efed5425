#pragma once

#include <string_view>
#include <vector>

#include "platform/internet.h"
#include "web/destination.h"
#include "web/url.h"

namespace velmora {

struct HttpHeader {
  std::string name;
  std::string value;
};

// Every line of a response's head that holds a colon.
std::vector<HttpHeader> SplitHeaders(std::string_view raw_headers);

// One request, followed through its redirects. Only the body of an accepted response reaches the destination.
class HttpExchange final : private Download {
 public:
  // `assumed_status` stands in for a status that cannot be read.
  HttpExchange(HttpRequest request, Destination& destination, int assumed_status)
      : request_(std::move(request)), destination_(destination), assumed_status_(assumed_status) {}

  WebResult Run(Url url);

  // Of the last response.
  const std::string& raw_headers() const { return raw_headers_; }

 private:
  bool Begin(const HttpResponse& response) override;
  bool Take(std::span<const uint8_t> bytes) override { return destination_.Take(bytes); }

  WebResult ResultOf(bool complete) const;
  void PrepareRedirect(const Site& next);

  HttpRequest request_;
  Destination& destination_;
  const int assumed_status_;
  int status_ = 0;
  std::string raw_headers_;
  std::string location_;  // not empty after a redirect
};

}  // namespace velmora
