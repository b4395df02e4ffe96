#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    bool splice_brackets = false;  // \left ... \right joins its row, for line breaking
};

Picture layout_box(const Box& box, Style style, Charset charset);

// As layout_box, but a top-level row (or each row of an aligned formula) wider than
// `max_width` is broken into lines: at a \quad between relations or the \qquad before a
// condition first, else before relations and binary operators, as few brackets deep as it
// can (inside \left ... \right too). The lines after the first are indented under the first
// relation, or less where that keeps brackets whole or lets the lines fit.
Picture layout_lines(const Box& box, Style style, Charset charset, int max_width);

// A formula on one line, as inline_formula draws it, but with U+00A0 in the spaces that no
// line break may take (inside a number, between a value and its unit), for wrap_text.
std::string inline_line(std::string_view latex, Charset charset);

// Those spaces made plain again.
std::string without_joins(std::string_view text);

}  // namespace formulary::typeset
