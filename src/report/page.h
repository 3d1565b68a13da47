#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "report/letterhead.h"

namespace kestrane {

// The report page's style sheet: thirteen lines, no LF after the last, the only line breaks the
// page's own markup has. Other pages of the report folder start from it, so that they print
// alike.
inline constexpr std::string_view kReportStyle =
    "body{font:13px Segoe UI,Arial,sans-serif;color:#1f2a37;margin:0;background:#f3f6fa}\n"
    ".s{max-width:960px;margin:18px auto;background:#fff;padding:24px 28px;"
    "border:1px solid #dde3ea;border-radius:8px}\n"
    ".hd{display:flex;justify-content:space-between;align-items:flex-end;"
    "border-bottom:3px solid #0b4f8a;padding-bottom:10px;margin-bottom:14px}\n"
    ".co{font-size:24px;font-weight:800;color:#0b4f8a}.sm{font-size:11.5px;color:#555}"
    ".r{text-align:right}.t{font-size:18px;font-weight:800;letter-spacing:1px}\n"
    "h2{font-size:13px;background:#0b4f8a;color:#fff;padding:5px 9px;margin:18px 0 0;"
    "letter-spacing:.5px;-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
    "table{width:100%;border-collapse:collapse}"
    "th,td{border:1px solid #cfd6de;padding:5px 7px;text-align:left;vertical-align:top}\n"
    "th{background:#eef2f7;font-weight:600;-webkit-print-color-adjust:exact;"
    "print-color-adjust:exact}.kv th{width:24%}\n"
    ".sum{display:grid;grid-template-columns:1fr 1fr;gap:0}"
    ".sum div{border:1px solid #cfd6de;margin:-1px 0 0 -1px;padding:6px 8px}"
    ".sum b{display:block;font-size:11px;color:#6b7684;font-weight:600}\n"
    ".warn li{color:#922b21;margin:3px 0}.good li{color:#196f3d;margin:3px 0}"
    ".box{border:1px solid #cfd6de;padding:6px 14px;margin:0}\n"
    ".ok{color:#196f3d;font-weight:600}.bad{color:#c0392b;font-weight:700}"
    ".sw td{font-size:11.5px;padding:3px 6px}\n"
    ".sg{display:flex;justify-content:space-between;margin:50px 0 6px}"
    ".sg div{border-top:1px solid #333;width:40%;text-align:center;padding-top:4px;"
    "font-size:12px}\n"
    ".ft{text-align:center;font-size:11px;color:#777;margin-top:16px}\n"
    "@media print{body{background:#fff}.s{border:0;margin:0;padding:0;max-width:none}"
    ".np{display:none}h2{break-after:avoid}tr{break-inside:avoid}}";

// The page under construction: fixed markup goes in unchanged, every value through the escaper.
class Page {
 public:
  explicit Page(size_t reserve) { out_.reserve(reserve); }

  Page& raw(std::string_view markup) {
    out_ += markup;
    return *this;
  }

  // Escapes in one pass, copying the runs between the five special characters whole. Eight
  // bytes at a time are looked at, and passed over up to the first special one among them.
  Page& text(std::string_view value) {
    size_t run = 0;
    for (size_t i = 0; i < value.size();) {
      if (value.size() - i >= 8) {
        uint64_t word;
        std::memcpy(&word, value.data() + i, sizeof word);
        const uint64_t found = specialBytes(word);
        if (found == 0) {
          i += 8;
          continue;
        }
        // Little-endian: the lowest set bit marks the first special byte in memory.
        i += static_cast<size_t>(std::countr_zero(found)) / 8;
      }
      const std::string_view entity = entityFor(value[i]);
      if (!entity.empty()) {
        out_.append(value, run, i - run);
        out_ += entity;
        run = i + 1;
      }
      ++i;
    }
    out_.append(value, run);
    return *this;
  }

  Page& number(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return text(std::string_view(digits, end - digits));
  }

  Page& labelRow(std::string_view label, std::string_view value) {
    openLabelRow(label);
    value.empty() ? raw("-") : text(value);
    return raw("</td></tr>");
  }

  // The caller writes the value's markup in between, never empty.
  Page& openLabelRow(std::string_view label) {
    return raw("<tr><th>").text(label).raw("</th><td>");
  }

  Page& pairRow(std::string_view label1, std::string_view value1, std::string_view label2,
                std::string_view value2) {
    return raw("<tr><th>")
        .text(label1)
        .raw("</th><td>")
        .text(value1)
        .raw("</td><th>")
        .text(label2)
        .raw("</th><td>")
        .text(value2)
        .raw("</td></tr>");
  }

  Page& summaryCell(std::string_view label, std::string_view value) {
    return raw("<div><b>").text(label).raw("</b>").text(value.empty() ? "-" : value).raw("</div>");
  }

  Page& cell(std::string_view value) { return raw("<td>").text(value).raw("</td>"); }

  Page& statusCell(bool good, std::string_view value) {
    return raw(good ? "<td class=\"ok\">" : "<td class=\"bad\">").text(value).raw("</td>");
  }

  std::string take() { return std::move(out_); }

 private:
  static_assert(std::endian::native == std::endian::little);

  // Non-zero when a byte of word is one that entityFor escapes, and then its lowest set bit is
  // the high bit of the first such byte. A byte equal to c leaves a zero byte after the XOR;
  // (x - 0x01..) & ~x & 0x80.. marks zero bytes exactly up to the first one (the borrow only
  // spoils the bytes above it).
  static uint64_t specialBytes(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const auto has = [word](unsigned char c) {
      const uint64_t x = word ^ (kOnes * c);
      return (x - kOnes) & ~x & kHigh;
    };
    return has('&') | has('\'') | has('<') | has('>') | has('"');
  }

  static std::string_view entityFor(char c) {
    switch (c) {
      case '&':
        return "&amp;";
      case '\'':
        return "&#39;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&#34;";
      default:
        return {};
    }
  }

  std::string out_;
};

// The block that opens a page's header bar: the header bar's <div class="hd"> and its left
// column, the letterhead's (letterheadHeading) when it is set, else the maker's. The caller writes
// the right column and closes the bar; letterheadStyle(letterhead) belongs after the page's
// style sheet.
inline void headingBlock(Page& page, const Letterhead& letterhead) {
  page.raw("<div class=\"hd\">").raw(letterheadHeading(letterhead));
}

// The technician's notes under their heading, their lines as typed; nothing for empty notes.
inline void notesBox(Page& page, std::string_view notes) {
  if (notes.empty()) return;
  page.raw("<h2>TECHNICIAN&#39;S NOTES</h2><div class=\"box\" style=\"white-space:pre-wrap\">")
      .text(notes)
      .raw("</div>");
}

}  // namespace kestrane
