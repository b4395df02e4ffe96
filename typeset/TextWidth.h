#pragma once

#include "typeset/Formula.h"  // display_width, for whole strings

namespace formulary::typeset {

// Terminal columns taken by one code point: 0 for combining marks, format and control
// characters, 2 for East Asian wide and fullwidth characters, 1 for the rest (ambiguous
// width counts as 1, as in a terminal that is not set up for CJK). Independent of the locale.
int codepoint_width(char32_t cp);

}  // namespace formulary::typeset
