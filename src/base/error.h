#pragma once

#include <string>
#include <utility>

namespace kestrane {

// An expected failure, carried as the text the user will read. A default Error means success;
// a failure always has a non-empty text, passed up unchanged to the one place that shows it.
class Error {
 public:
  Error() = default;
  explicit Error(std::string text) : text_(std::move(text)) {}

  bool failed() const { return !text_.empty(); }
  explicit operator bool() const { return failed(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace kestrane
