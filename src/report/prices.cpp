#include "report/prices.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "audit/values.h"
#include "base/text.h"

namespace kestrane {

bool Prices::any() const { return desktop || notebook || ssd || memory || battery; }

Error readPrice(std::string_view name, std::string_view text, std::optional<double>& price) {
  price.reset();
  const std::string_view t = trimSpace(text);
  if (t.empty()) return {};
  const std::string what = "the " + std::string(name);
  if (t.front() == '-') return Error(what + " cannot be negative");
  const size_t point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  const std::string_view cents = point == std::string_view::npos ? "" : t.substr(point + 1);
  const bool number = !whole.empty() && allDigits(whole) &&
                      (point == std::string_view::npos ||
                       (!cents.empty() && cents.size() <= 2 && allDigits(cents)));
  if (!number) {
    return Error(what + " is not a number (digits, with a point before the cents: 1250 or 12.50)");
  }
  // Eight digits are beyond the limit already, so a longer text need not be converted.
  if (whole.size() > 8) return Error(what + " is more than " + fixed(kMaxPrice, 0));
  double value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  double fraction = 0, scale = 1;
  for (char c : cents) fraction = fraction * 10 + (c - '0'), scale *= 10;
  value += fraction / scale;
  if (value > kMaxPrice) return Error(what + " is more than " + fixed(kMaxPrice, 0));
  price = value;
  return {};
}

Error readCurrency(std::string_view text, std::string& symbol) {
  symbol.clear();
  const std::string_view t = trimSpace(text);
  size_t chars = 0;
  for (unsigned char c : t) {
    if ((c & 0xC0) != 0x80) ++chars;
    if (c < 0x20 || c == 0x7F || c == ' ' || (c >= '0' && c <= '9')) {
      return Error("the currency symbol may not hold digits or blanks");
    }
  }
  if (chars > kMaxCurrencyChars) {
    return Error("the currency symbol is longer than " + std::to_string(kMaxCurrencyChars) +
                 " characters");
  }
  symbol = validUtf8(std::string(t));
  return {};
}

std::string moneyText(double amount, std::string_view currency) {
  const long long cents = std::llround(amount * 100);
  std::string digits = std::to_string(cents / 100);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  if (cents % 100 != 0) {
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02lld", cents % 100);
    digits += tail;
  }
  std::string text(currency);
  const unsigned char last = text.empty() ? 0 : static_cast<unsigned char>(text.back());
  if ((last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z')) text += ' ';
  return text + digits;
}

}  // namespace kestrane
