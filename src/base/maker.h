#pragma once

// Who makes Kestrane and which version this is: the one place to edit for a rebrand or a new
// release. Plain string and number macros, because the resource script (run through the C
// preprocessor by windres) reads them too, and the build fills the manifest from them.
// The details are made up and reach nobody: 555-01xx numbers and example.com are reserved for
// fiction and documentation.

#define KESTRANE_PRODUCT "Kestrane"

#define KESTRANE_MAKER "Orvanta"
// The address as the two lines of a letterhead; one line where there is room for one.
#define KESTRANE_MAKER_STREET "400 Kestrel Way, Suite 12"
#define KESTRANE_MAKER_TOWN "Anytown, ST 00000, USA"
#define KESTRANE_MAKER_ADDRESS KESTRANE_MAKER_STREET ", " KESTRANE_MAKER_TOWN
#define KESTRANE_MAKER_PHONE "+1 212-555-0147"
#define KESTRANE_MAKER_EMAIL "support@example.com"
#define KESTRANE_MAKER_WEB "https://www.example.com"

// The year of the rights notice in the About box.
#define KESTRANE_COPYRIGHT_YEAR "2026"

#define KESTRANE_VERSION_MAJOR 1
#define KESTRANE_VERSION_MINOR 3

#define KESTRANE_STRINGIFY_RAW(x) #x
#define KESTRANE_STRINGIFY(x) KESTRANE_STRINGIFY_RAW(x)

// "1.3" for people, "1.3.0.0" where Windows wants four parts.
#define KESTRANE_VERSION \
  KESTRANE_STRINGIFY(KESTRANE_VERSION_MAJOR) "." KESTRANE_STRINGIFY(KESTRANE_VERSION_MINOR)
#define KESTRANE_VERSION_FULL KESTRANE_VERSION ".0.0"

// The version record's legal notice.
#define KESTRANE_LEGAL_NOTICE                                                    \
  KESTRANE_MAKER ", " KESTRANE_MAKER_ADDRESS ". Telephone " KESTRANE_MAKER_PHONE \
                 ", e-mail " KESTRANE_MAKER_EMAIL ", " KESTRANE_MAKER_WEB
