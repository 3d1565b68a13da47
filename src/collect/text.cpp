#include "collect/text.h"

namespace kestrane {

bool isUnicodeSpace(char32_t c) {
  switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the code point that starts at text[0]; sets len to its byte count. Only the lengths
// that white space can have (1 to 3 bytes) need decoding: anything else is reported invalid.
char32_t decodeFirst(std::string_view text, size_t& len) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  len = 1;
  if (b0 < 0x80) return b0;
  if ((b0 & 0xE0) == 0xC0 && text.size() >= 2 && isContinuation(text[1])) {
    len = 2;
    char32_t c = (char32_t(b0 & 0x1F) << 6) | (text[1] & 0x3F);
    return c >= 0x80 ? c : kInvalid;  // an overlong form is not a character
  }
  if ((b0 & 0xF0) == 0xE0 && text.size() >= 3 && isContinuation(text[1]) &&
      isContinuation(text[2])) {
    len = 3;
    char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(text[1] & 0x3F) << 6) | (text[2] & 0x3F);
    return c >= 0x800 ? c : kInvalid;
  }
  return kInvalid;
}

// Decodes the code point that ends at text.back(); sets len to its byte count.
char32_t decodeLast(std::string_view text, size_t& len) {
  for (size_t n = 1; n <= 3 && n <= text.size(); ++n) {
    const auto b = static_cast<unsigned char>(text[text.size() - n]);
    if (!isContinuation(b)) {
      size_t got = 0;
      char32_t c = decodeFirst(text.substr(text.size() - n), got);
      len = n;
      return got == n ? c : kInvalid;
    }
  }
  len = 1;
  return kInvalid;
}

}  // namespace

std::string_view trimSpace(std::string_view text) {
  size_t len = 0;
  while (!text.empty() && isUnicodeSpace(decodeFirst(text, len))) text.remove_prefix(len);
  while (!text.empty() && isUnicodeSpace(decodeLast(text, len))) text.remove_suffix(len);
  return text;
}

std::string collapseSpace(std::string_view text) {
  std::string out;
  bool pendingBlank = false;
  while (!text.empty()) {
    size_t len = 0;
    if (isUnicodeSpace(decodeFirst(text, len))) {
      pendingBlank = !out.empty();
    } else {
      if (pendingBlank) out.push_back(' ');
      pendingBlank = false;
      out.append(text.substr(0, len));
    }
    text.remove_prefix(len);
  }
  return out;
}

std::string trimmed(std::string_view text) { return std::string(trimSpace(text)); }

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + separator.size());
  }
}

}  // namespace kestrane
