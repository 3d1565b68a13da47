#include "audit/notes.h"

#include "audit/thresholds.h"
#include "base/text.h"

namespace kestrane {

std::string notesText(std::string_view typed) {
  const std::string valid = validUtf8(std::string(typed));
  std::string text;
  text.reserve(valid.size());
  int characters = 0;
  for (size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    // A character starts at every byte but a continuation byte.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kNotesLimit) break;
    if (c == '\r') {
      if (i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
      text += '\n';
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
      // Other control characters print as nothing useful on a page, or break a spreadsheet.
      --characters;
    } else {
      text += c;
    }
  }
  return trimmed(text);
}

}  // namespace kestrane
