#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The JSON writer the data file and the inventory file share (json.cpp), so that both escape
// texts and spell numbers the same way.

namespace kestrane {

// Writes one JSON text straight into a string, keys in the order given, laid out with an
// indent of two: "key": value, one member or element a line. Straight, not through a document
// tree: a tree of a PC's millions of programs would hold them all a second time, and a tree
// library that runs out of memory half-way through building a node may crash destroying it.
// Running out of memory here throws std::bad_alloc and leaves nothing but a longer string.
class JsonOut {
 public:
  explicit JsonOut(std::string& out) : out_(out) {}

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
    out_.append(2 * open_.size(), ' ');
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

  std::string& out_;
  std::vector<Level> open_;
  bool afterKey_ = false;
};

// "14-05-2024", the form the page shows an installation date in, as "2024-05-14"; nothing for
// any other text, whose order of day and month cannot be known.
std::optional<std::string> isoDay(std::string_view text);

}  // namespace kestrane
