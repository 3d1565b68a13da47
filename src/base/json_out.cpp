#include "base/json_out.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/text.h"

namespace kestrane {

namespace {

// How many bytes from t[i] on form one well-formed UTF-8 character (Unicode's table 3-7); when
// they do not, how many lead up to the first byte that breaks it (at least one), as *bad.
size_t utf8Prefix(std::string_view t, size_t i, bool* bad) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char b = byte(i);
  *bad = false;
  if (b < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    *bad = true;
    return 1;
  }
  for (size_t k = 1; k < length; ++k) {
    const bool fits = i + k < t.size() && byte(i + k) >= (k == 1 ? low : 0x80) &&
                      byte(i + k) <= (k == 1 ? high : 0xBF);
    if (!fits) {
      *bad = true;
      return k;
    }
  }
  return length;
}

void appendEscape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

}  // namespace

// A quoted text: quote, backslash and control characters escaped, everything else as it is;
// each piece that is not UTF-8 (the longest start of a character that breaks off, or a stray
// byte) becomes U+FFFD, so that every JSON reader takes the file.
void JsonOut::text(std::string_view t) {
  if (style_.webSafe) return webSafeText(t);
  out_ += '"';
  for (size_t i = 0; i < t.size();) {
    const char c = t[i];
    const char* escaped = c == '"'    ? "\\\""
                          : c == '\\' ? "\\\\"
                          : c == '\b' ? "\\b"
                          : c == '\f' ? "\\f"
                          : c == '\n' ? "\\n"
                          : c == '\r' ? "\\r"
                          : c == '\t' ? "\\t"
                                      : nullptr;
    if (escaped) {
      out_ += escaped;
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      out_ += code;
      ++i;
    } else {
      bool bad = false;
      const size_t n = utf8Prefix(t, i, &bad);
      if (bad) {
        out_ += "\xEF\xBF\xBD";
      } else {
        out_.append(t.substr(i, n));
      }
      i += n;
    }
  }
  out_ += '"';
}

// The shortest digits that read back as d, with a decimal point, in exponent form only outside
// 0.0001 to 10^15; null for what JSON has no number for (infinity, NaN).
void JsonOut::value(double d) {
  startValue();
  if (!std::isfinite(d)) {
    out_ += "null";
    return;
  }
  const double size = std::fabs(d);
  const bool plain = size == 0 || (size >= 1e-4 && size < 1e15);
  char buf[64];
  const auto done = std::to_chars(buf, buf + sizeof buf, d,
                                  plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string_view digits(buf, static_cast<size_t>(done.ptr - buf));
  out_ += digits;
  if (plain && digits.find('.') == std::string_view::npos) out_ += ".0";
}

// A quoted text, the web-safe way. A byte that is not part of well-formed UTF-8 becomes \ufffd:
// written raw it would make the whole file unreadable, and every reader takes the replacement
// back the same way.
void JsonOut::webSafeText(std::string_view text) {
  out_ += '"';
  size_t i = 0;
  while (i < text.size()) {
    char32_t code;
    const size_t length = utf8Sequence(text, i, code);
    if (length == 0) {
      appendEscape(out_, 0xFFFD);
      ++i;
      continue;
    }
    switch (code) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\f':
        out_ += "\\f";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      case '<':
      case '>':
      case '&':
      case 0x2028:
      case 0x2029:
        appendEscape(out_, code);
        break;
      default:
        if (code < 0x20) {
          appendEscape(out_, code);
        } else {
          out_.append(text.substr(i, length));
        }
    }
    i += length;
  }
  out_ += '"';
}

}  // namespace kestrane
