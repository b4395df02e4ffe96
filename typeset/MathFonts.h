#pragma once

#include <string>

namespace formulary::typeset {

// The math alphabets that look different in a terminal. \mathbf, \mathrm and the like
// draw plain letters: a terminal cell has no bold or upright of its own, and the bold
// alphabets of Unicode are missing from most terminal fonts.
enum class MathFont { Plain, Blackboard, Calligraphic, Fraktur };

// An ASCII letter or digit in `font` (R -> ℝ in Blackboard), itself where the alphabet
// has no such character.
std::string letter_in_font(char c, MathFont font);

}  // namespace formulary::typeset
