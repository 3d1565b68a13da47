#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kestrane {

// The most a price may be: more than any PC or part a small site buys, yet a total of a few
// hundred PCs at it still prints as a figure of a dozen digits.
inline constexpr double kMaxPrice = 1000000;

// The most characters a currency's symbol may have ("€", "CHF", "US$").
inline constexpr size_t kMaxCurrencyChars = 4;

// The technician's prices for the replacement plan, each absent when not given; the currency's
// symbol goes before every amount. Without any price, no page shows money.
struct Prices {
  std::optional<double> desktop;
  std::optional<double> notebook;
  std::optional<double> ssd;      // an SSD for a hard-disk system drive, fitted
  std::optional<double> memory;   // a memory upgrade, fitted
  std::optional<double> battery;  // a new battery, fitted
  std::string currency;

  // Whether any price is given.
  bool any() const;

  bool operator==(const Prices&) const = default;
};

// A price as typed: a whole number or one with a point and one or two decimals, from 0 to
// kMaxPrice, blanks around it allowed; empty text is no price and no error. On failure price is
// left absent and the error names what (the name given, "desktop price") and why, never quoting
// the text: "the desktop price is not a number (digits, with a point before the cents: 1250 or
// 12.50)", "... cannot be negative", "... is more than 1000000".
Error readPrice(std::string_view name, std::string_view text, std::optional<double>& price);

// A currency's symbol as typed: up to kMaxCurrencyChars characters without digits, blanks or
// control characters (blanks around it dropped); empty is none. On failure symbol is left empty
// and the error says why: "the currency symbol is longer than 4 characters", "the currency
// symbol may not hold digits or blanks".
Error readCurrency(std::string_view text, std::string& symbol);

// "€1,250" or "CHF 12.50": the amount with a comma between thousands and cents only where it has
// them, after the symbol (a blank between when the symbol ends in a letter).
std::string moneyText(double amount, std::string_view currency);

}  // namespace kestrane
