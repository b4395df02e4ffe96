#pragma once

#include "typeset/Box.h"
#include "typeset/Formula.h"

namespace formulary::typeset {

// How much room a part of a formula gets, after TeX's styles: display style builds
// fractions over a bar and sets limits above and below large operators; text style (the
// parts of a fraction, matrix cells) writes fractions inline and limits at the side; script
// style also drops the spaces around operators and relations. `flat` keeps all on one row.
enum class Level { Display, Text, Script };

struct Style {
    Level level = Level::Display;
    bool flat = false;
};

Picture layout_box(const Box& box, Style style, Charset charset);

// As layout_box, but a top-level row wider than `max_width` is broken into lines before
// relations and binary operators (best outside brackets), the lines after the first indented
// under the first relation.
Picture layout_lines(const Box& box, Style style, Charset charset, int max_width);

}  // namespace formulary::typeset
