#pragma once

// Identifiers of the executable's own resources, shared by kestrane.rc and the code that loads
// them. Plain macros: the resource compiler reads this file too.

// The icon group: 16 to 256 pixels, used for the window class's large and small icons.
#define KESTRANE_ICON 1
