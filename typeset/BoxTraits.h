#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "typeset/Box.h"

// Questions the layout asks about a box before it chooses how to draw it.
namespace formulary::typeset {

// The text of a glyph that is one code point one column wide, if the box is that (also
// inside groups of one).
std::optional<std::string_view> single_character(const Box& box);

// Appends the characters of a box made only of glyphs and spaces; false for any other box.
bool plain_text(const Box& box, std::string& out);

bool is_digit_glyph(const Box& box);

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
