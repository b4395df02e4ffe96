#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "typeset/Box.h"
#include "typeset/Formula.h"

// Questions the layout asks about a box before it chooses how to draw it.
namespace formulary::typeset {

// A glyph as `charset` shows it: Unicode in its font, ASCII in its spelling.
std::string shown_text(const Glyph& glyph, Charset charset);

// An ASCII spelling of several letters for one symbol ("alpha"), which must not run into
// the letters around it.
bool is_ascii_word(const Glyph& glyph);

// The Unicode text of a glyph that is one code point one column wide, if the box is that
// (also inside groups of one, and bold).
std::optional<std::string> single_character(const Box& box);

// Appends the Unicode characters of a box made only of glyphs and spaces; false for any
// other box.
bool plain_text(const Box& box, std::string& out);

bool is_digit_glyph(const Box& box);

// What a group of one holds, as \sin{\left(x\right)} holds its brackets; the box itself
// otherwise.
const Box& ungrouped(const Box& box);

// An empty box, or one of empty groups only.
bool is_empty(const Box& box);

// A script that reads unambiguously after ^ or _ without brackets: x^2, x^10, x^alpha.
bool simple_script(const Box& box);

// A part of an inline fraction that needs no brackets: a symbol, a number, a product of
// such without scripts (2a, not x₁y), or anything closed in itself (a root, a bracket).
bool atomic(const Box& box);

// A radicand that reads unambiguously after √ without brackets: √2, √x, √10.
bool bare_radicand(const Box& box);

}  // namespace formulary::typeset
