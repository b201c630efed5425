#pragma once

#include <string>

namespace velmora {

enum class WebError {
  kNone = 0,
  kInvalidUrl = 1,
  kInvalidParameter = 2,
  kConnectionFailed = 3,
  kTimedOut = 4,
  kNotFound = 5,
  kNotAuthorized = 6,
  kDiskError = 7,
  // HTTP downloads report trouble with their file as 100 plus a cause; the file layer knows only the general one.
  kFileFault = 101,
};

std::string ErrorText(WebError error);
// The meaning of an HTTP status code.
std::string StatusText(int status);

// How a request ended.
struct [[nodiscard]] WebResult {
  WebError code = WebError::kNone;

  explicit operator bool() const { return code == WebError::kNone; }
  std::string text() const { return ErrorText(code); }
};

}  // namespace velmora
