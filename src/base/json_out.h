#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane {

// Writes one JSON text straight into a string, keys in the order given, laid out with one
// member or element a line, indented by the style's blanks a level: "key": value. Straight, not
// through a document tree: a tree of a PC's millions of programs would hold them all a second time,
// and a tree library that runs out of memory half-way through building a node may crash destroying
// it. Running out of memory here throws std::bad_alloc and leaves nothing but a longer string.
class JsonOut {
 public:
  // How the text is laid out and what its strings escape.
  struct Style {
    size_t indent = 2;  // blanks a level
    // For a file that may be pasted into a web page: '<', '>' and '&' escaped, and U+2028 and
    // U+2029, which JavaScript took for line ends; each byte that is not part of well-formed
    // UTF-8 escaped as \ufffd. Without it, everything but what JSON requires goes as it is and
    // each piece that is not UTF-8 becomes one U+FFFD (see text).
    bool webSafe = false;
  };

  explicit JsonOut(std::string& out) : out_(out) {}
  JsonOut(std::string& out, Style style) : out_(out), style_(style) {}

  // An object ('{') or array ('[') as the next value; end closes the innermost one.
  void begin(char bracket) {
    startValue();
    out_ += bracket;
    open_.push_back({bracket == '{' ? '}' : ']', 0});
  }
  void end() {
    const Level level = open_.back();
    open_.pop_back();
    if (level.count > 0) newLine();
    out_ += level.closing;
  }
  // The next member of the innermost object: its value follows.
  void key(std::string_view name) {
    separate();
    text(name);
    out_ += ": ";
    afterKey_ = true;
  }

  void value(std::nullptr_t) {
    startValue();
    out_ += "null";
  }
  void value(bool b) {
    startValue();
    out_ += b ? "true" : "false";
  }
  void value(int n) { value(static_cast<int64_t>(n)); }
  void value(int64_t n) {
    startValue();
    out_ += std::to_string(n);
  }
  void value(double d);
  void value(const char* t) { value(std::string_view(t)); }
  void value(const std::string& t) { value(std::string_view(t)); }
  void value(std::string_view t) {
    startValue();
    text(t);
  }
  template <class T>
  void value(const std::optional<T>& v) {
    if (v) {
      value(*v);
    } else {
      value(nullptr);
    }
  }
  void value(const std::vector<std::string>& list) {
    begin('[');
    for (const std::string& t : list) value(t);
    end();
  }

  template <class T>
  void field(std::string_view name, const T& v) {
    key(name);
    value(v);
  }

 private:
  struct Level {
    char closing;
    size_t count;
  };

  void newLine() {
    out_ += '\n';
    out_.append(style_.indent * open_.size(), ' ');
  }
  // Before a member or an element: the comma after the one before, and its own line.
  void separate() {
    if (open_.empty()) return;
    if (open_.back().count++ > 0) out_ += ',';
    newLine();
  }
  void startValue() {
    if (afterKey_) {
      afterKey_ = false;
    } else {
      separate();
    }
  }
  void text(std::string_view t);
  void webSafeText(std::string_view t);

  std::string& out_;
  Style style_;
  std::vector<Level> open_;
  bool afterKey_ = false;
};

}  // namespace kestrane
