#pragma once

#include <string>
#include <string_view>

#include "typeset/Box.h"
#include "typeset/Formula.h"

namespace formulary::typeset {

struct AccentForm {
    char32_t combining;     // the combining mark put on each character, or 0
    bool combines_in_2d;    // a single character takes the combining mark in a drawing too
    bool under;             // drawn under its base
    std::string_view name;  // the ASCII one-line form: name(base), empty to drop the accent
    bool overlay = false;   // a stroke through every character, in a drawing too
};

AccentForm accent_form(AccentKind kind);

// The row drawn over (or under) a base `width` columns wide: a centred mark, or a line,
// arrow or brace across the whole base.
std::string accent_mark(AccentKind kind, int width, Charset charset);

}  // namespace formulary::typeset
