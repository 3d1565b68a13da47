#include "assess/unchecked.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "assess/findings.h"
#include "audit/fields.h"
#include "base/text.h"

namespace kestrane {

namespace {

// Whether a field's value is the one an audit holds when it could not read the fact: the empty
// text or list, the zero time, an enumeration's first value (Flag::kUnknown, Readiness::kNone),
// a number that its form, or else 0, calls unknown. Flags (bool) are always known.
template <class T>
bool unread(const T& value, const Form* form) {
  if constexpr (std::is_same_v<T, std::string>) {
    return trimSpace(value).empty();
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return value.isZero();
  } else if constexpr (std::is_enum_v<T>) {
    return value == T{};
  } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    if (form && *form == Form::kIfNotNegative) return value < 0;
    return value <= 0;
  } else if constexpr (requires { value.empty(); }) {
    return value.empty();
  } else {
    return false;
  }
}

// Walks an audit's fields in the data file's order, nested records (the security settings)
// included: records in *unknown whether each is unread, or, when rewriting, makes each field
// that unknown marks its unread value.
class Blanker {
 public:
  Blanker(std::vector<bool>& unknown, bool rewrite) : unknown_(unknown), rewrite_(rewrite) {}

  template <class T, class... More>
  void operator()(std::string_view, T&& field, More&&... more) {
    visit(std::forward<T>(field), more...);
  }

 private:
  template <class T, class... More>
  void visit(T&& field, More&&... more) {
    using Value = std::remove_cvref_t<T>;
    const Form* form = nullptr;
    if constexpr (sizeof...(More) > 0) {
      ((form = formOf(more)), ...);
    }
    if constexpr (std::is_same_v<Value, SecuritySettings>) {
      visitFields(field, *this);
    } else {
      const size_t at = index_++;
      if (!rewrite_) {
        unknown_.push_back(unread(field, form));
      } else if constexpr (std::is_lvalue_reference_v<T> &&
                           !std::is_const_v<std::remove_reference_t<T>>) {
        if (at < unknown_.size() && unknown_[at]) field = Value{};
      }
    }
    // A second member in one call (the readiness verdict beside its checks) is a field too.
    if constexpr (sizeof...(More) > 0) {
      (visitMore(std::forward<More>(more)), ...);
    }
  }

  template <class T>
  static const Form* formOf(const T& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, Form>) {
      return &value;
    } else {
      return nullptr;
    }
  }

  template <class T>
  void visitMore(T&& field) {
    if constexpr (!std::is_same_v<std::remove_cvref_t<T>, Form>) visit(std::forward<T>(field));
  }

  std::vector<bool>& unknown_;
  bool rewrite_;
  size_t index_ = 0;
};

}  // namespace

void sortGoneObservations(const Audit& then, const Audit& now, Changes& c) {
  if (c.GoneObservations.empty()) return;
  std::vector<bool> unknown;
  visitFields(now, Blanker(unknown, false));
  Audit replay = then;
  visitFields(replay, Blanker(unknown, true));
  // Security Center's lists are an answer when it was asked, empty or not: products switched
  // off and on are known.
  if (now.AVUnknown) {
    replay.AVUnknown = true;
  } else {
    replay.AVs = then.AVs;
    replay.AVOn = then.AVOn;
    replay.AVBad = then.AVBad;
  }
  replay.Warn.clear();
  replay.Good.clear();
  findings(replay);
  std::vector<std::string> fixed;
  for (std::string& gone : c.GoneObservations) {
    const bool stillGiven =
        std::find(replay.Warn.begin(), replay.Warn.end(), gone) != replay.Warn.end();
    (stillGiven ? fixed : c.UncheckedObservations).push_back(std::move(gone));
  }
  c.GoneObservations = std::move(fixed);
}

}  // namespace kestrane
