#pragma once

#include <string_view>

#include "typeset/Box.h"

namespace formulary::typeset {

// A command that stands for one symbol, or a character typed directly in a formula.
struct Symbol {
    std::string_view name;     // the command without its backslash
    std::string_view unicode;  // what a Unicode terminal shows
    std::string_view ascii;    // what an ASCII terminal shows
    Atom atom = Atom::Ord;
    Limits limits = Limits::Side;
};

// The symbol a command names (`alpha`, `le`, `sum`, `sin`), or null.
const Symbol* find_command(std::string_view name);

// The symbol whose Unicode form is `glyph` (one code point, as typed in the source:
// "α", "≤", "+"), or null. Gives the atom class and the ASCII spelling of typed symbols.
const Symbol* find_glyph(std::string_view glyph);

}  // namespace formulary::typeset
