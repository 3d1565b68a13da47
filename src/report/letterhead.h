#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"
#include "report/prices.h"

namespace kestrane {

// The largest logo a page carries. A logo is embedded in every report, so each report grows by
// a third more than its size; a company logo for a letterhead is a few tens of KB.
inline constexpr size_t kMaxLogoBytes = size_t{512} * 1024;

// The technician's company as every page Kestrane makes shows it, instead of the maker's
// details. All texts are UTF-8, shown as plain text (escaped); empty ones are left out.
struct Letterhead {
  std::string company;
  // Address, telephone, e-mail or web: up to three short lines under the company.
  std::array<std::string, 3> lines;
  // The logo image's bytes and their media type ("image/png" or "image/jpeg"), as readLogo
  // leaves them; the page shows it only when both are set and the type is one of those two.
  std::string logo;
  std::string logoType;
  // The headings' colour, "#rgb" or "#rrggbb"; anything else leaves the page's own colour.
  std::string accent;
  // The technician's prices for the site overview's replacement plan, kept with the letterhead.
  Prices prices{};

  // Whether a company, a line or a logo is given: the page then wears the letterhead instead of
  // the maker's details. The accent alone does not count.
  bool set() const;

  bool operator==(const Letterhead&) const = default;
};

// The media type of an image by its first bytes: "image/png", "image/jpeg", or "" for anything
// else, whatever its name says.
std::string_view imageType(std::string_view bytes);

// Reads the logo at path into letterhead.logo and logoType. On failure both are left empty and
// the error says why the logo was left out: "Logo left out: " followed by the read's own error
// ("read <path>: <reason>"), or "<path> is larger than 512 KB", or "<path> is not a PNG or JPEG
// image". An empty path is no logo and no error.
Error readLogo(const std::string& path, Letterhead& letterhead);

// Whether text is a colour the page may use: "#" and three or six hexadecimal digits.
bool isColour(std::string_view text);

// The left part of a page's heading bar: the letterhead's logo, company and lines when it is set,
// otherwise the maker's name, address, telephone, e-mail and web address. Every text is escaped.
// The company or maker is in an element of class "co", the lines in one of class "sm": the page's
// own style sheet sizes them; the logo's rules come from letterheadStyle.
std::string letterheadHeading(const Letterhead& letterhead);

// Style rules to follow the page's own: when the letterhead is set, the logo's place beside the
// company ("lh", "lg"); when the accent is a colour, that colour for the heading bar's rule
// ("hd"), the company ("co") and the section headings (h2). Empty when neither applies, so a page
// without a letterhead keeps its style sheet as it was.
std::string letterheadStyle(const Letterhead& letterhead);

// Whom the audit is signed for: the company when the letterhead is set (empty when it has
// none), otherwise the maker.
std::string_view issuer(const Letterhead& letterhead);

}  // namespace kestrane
