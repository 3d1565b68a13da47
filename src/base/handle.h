#pragma once

#include <utility>

namespace kestrane {

// Owns one operating-system handle and closes it on destruction and on reassignment. Traits
// supplies the handle type and how it is checked and closed:
//   using Value = ...;
//   static Value invalid();        the value an empty wrapper holds
//   static bool valid(Value);      false for every value that must not be closed
//   static void close(Value);
// Move-only: a copy would close the same handle twice.
template <typename Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;

  UniqueHandle() = default;
  explicit UniqueHandle(Value value) noexcept : value_(value) {}
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  // Closes what this wrapper held before taking over the other's handle.
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Value get() const noexcept { return value_; }
  bool valid() const noexcept { return Traits::valid(value_); }
  explicit operator bool() const noexcept { return valid(); }

  // Gives up ownership without closing; the wrapper is empty afterwards.
  Value release() noexcept { return std::exchange(value_, Traits::invalid()); }

  // Closes the handle held (if any) and holds value instead.
  void reset(Value value = Traits::invalid()) noexcept {
    Value old = std::exchange(value_, value);
    if (Traits::valid(old)) Traits::close(old);
  }

 private:
  Value value_ = Traits::invalid();
};

}  // namespace kestrane
