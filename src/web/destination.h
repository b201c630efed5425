#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/internet.h"
#include "web/web_result.h"

namespace velmora {

// Where a document goes. Nothing is touched before `Begin`, which comes only once the server has accepted the request.
class Destination : public Download {
 public:
  // The result of a transfer into this destination that did or did not reach its end.
  WebResult ResultOf(bool complete) const {
    return {complete || fault_ != WebError::kNone ? fault_ : WebError::kConnectionFailed};
  }

 protected:
  ~Destination() = default;

  bool Check(bool succeeded, WebError fault) {
    if (!succeeded) fault_ = fault;
    return succeeded;
  }

 private:
  WebError fault_ = WebError::kNone;
};

class TextDestination final : public Destination {
 public:
  explicit TextDestination(std::string& text) : text_(text) { text_.clear(); }

  bool Begin(const HttpResponse&) override { return true; }
  bool Take(std::span<const uint8_t> bytes) override try {
    text_.append(bytes.begin(), bytes.end());
    return true;
  } catch (const std::exception&) {
    return false;
  }

 private:
  std::string& text_;
};

class FileDestination final : public Destination {
 public:
  // `fault` is what trouble with the file is reported as.
  FileDestination(std::string_view path, WebError fault) : path_(path), file_fault_(fault) {}

  bool Begin(const HttpResponse&) override try {
    file_ = File::Open(path_, OpenMode::kCreate);
    return Check(static_cast<bool>(file_), file_fault_);
  } catch (const std::exception&) {
    return Check(false, file_fault_);
  }
  bool Take(std::span<const uint8_t> bytes) override { return Check(file_.Write(bytes), file_fault_); }

 private:
  const std::string path_;
  const WebError file_fault_;
  File file_;
};

}  // namespace velmora
