#pragma once

#include <string>

namespace formulary::typeset {

// The math alphabets that a terminal can show. \mathrm, \mathit, \mathsf and \mathtt draw
// plain letters (a terminal cell has no upright or sans serif of its own), but \mathrm is
// remembered as upright: μ before an upright unit is the micro prefix. Bold is \mathbf,
// bold italic \boldsymbol and \bm, after ISO 80000-2 for vectors and matrices.
enum class MathFont { Plain, Upright, Bold, BoldItalic, Blackboard, Calligraphic, Fraktur };

// A code point in `font` (R -> ℝ in Blackboard, v -> 𝒗 in BoldItalic), as UTF-8; itself
// where the alphabet has no such character.
std::string in_font(char32_t cp, MathFont font);

// Whether a font draws letters of alphabets of their own in Unicode.
bool changes_letters(MathFont font);

}  // namespace formulary::typeset
