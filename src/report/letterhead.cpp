#include "report/letterhead.h"

#include <string>

#include "base/base64.h"
#include "base/maker.h"
#include "base/sys.h"
#include "report/page.h"

namespace kestrane {

bool Letterhead::set() const {
  if (!company.empty() || !imageType(logo).empty()) return true;
  for (const std::string& line : lines) {
    if (!line.empty()) return true;
  }
  return false;
}

std::string_view imageType(std::string_view bytes) {
  // PNG's eight-byte signature; JPEG's start-of-image marker and the first marker after it.
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
  return {};
}

Error readLogo(const std::string& path, Letterhead& letterhead) {
  letterhead.logo.clear();
  letterhead.logoType.clear();
  if (path.empty()) return {};
  std::string bytes;
  // One byte more than allowed tells a file at the limit from a larger one without reading it
  // whole.
  if (Error err = sys::readFile(path, bytes, kMaxLogoBytes + 1)) {
    return Error("Logo left out: " + err.text());
  }
  if (bytes.size() > kMaxLogoBytes) {
    return Error("Logo left out: " + path + " is larger than " +
                 std::to_string(kMaxLogoBytes / 1024) + " KB");
  }
  const std::string_view type = imageType(bytes);
  if (type.empty()) return Error("Logo left out: " + path + " is not a PNG or JPEG image");
  letterhead.logo = std::move(bytes);
  letterhead.logoType = type;
  return {};
}

bool isColour(std::string_view text) {
  if (text.size() != 4 && text.size() != 7) return false;
  if (text[0] != '#') return false;
  for (char c : text.substr(1)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::string letterheadHeading(const Letterhead& letterhead) {
  // Room for the texts; the logo comes in as Base64, four bytes for three.
  Page page(512 + letterhead.logo.size() / 3 * 4);
  if (!letterhead.set()) {
    // The maker's details are fixed text, escaped all the same so that an edit of them cannot
    // break the markup.
    page.raw("<div><div class=\"co\">")
        .text(KESTRANE_MAKER)
        .raw("</div><div class=\"sm\">")
        .text(KESTRANE_MAKER_ADDRESS)
        .raw("<br>")
        .text(KESTRANE_MAKER_PHONE " | " KESTRANE_MAKER_EMAIL " | " KESTRANE_MAKER_WEB)
        .raw("</div></div>");
    return page.take();
  }
  // Only the two types imageType names reach the URI: the type is written into the page.
  const std::string_view type = imageType(letterhead.logo);
  const bool logo = !type.empty() && type == letterhead.logoType;
  if (logo) {
    page.raw("<div class=\"lh\"><img class=\"lg\" alt=\"\" src=\"data:")
        .raw(type)
        .raw(";base64,")
        .raw(base64(letterhead.logo))
        .raw("\">");
  }
  page.raw("<div>");
  if (!letterhead.company.empty()) {
    page.raw("<div class=\"co\">").text(letterhead.company).raw("</div>");
  }
  bool first = true;
  for (const std::string& line : letterhead.lines) {
    if (line.empty()) continue;
    page.raw(first ? "<div class=\"sm\">" : "<br>").text(line);
    first = false;
  }
  if (!first) page.raw("</div>");
  page.raw("</div>");
  if (logo) page.raw("</div>");
  return page.take();
}

std::string letterheadStyle(const Letterhead& letterhead) {
  std::string out;
  if (letterhead.set()) {
    out += ".lh{display:flex;align-items:center;gap:14px}.lg{max-height:72px;max-width:220px}";
  }
  if (isColour(letterhead.accent)) {
    const std::string& c = letterhead.accent;
    out += ".hd{border-bottom-color:" + c + "}.co{color:" + c + "}h2{background:" + c + "}";
  }
  return out;
}

std::string_view issuer(const Letterhead& letterhead) {
  return letterhead.set() ? std::string_view(letterhead.company) : KESTRANE_MAKER;
}

}  // namespace kestrane
