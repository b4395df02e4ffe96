#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formulary {

// The words search compares, from what a reader sees: the text spelled in ASCII as the
// terminal spells it (accents dropped, Greek letters written out, inline math in its
// readable form), in lower case, cut into runs of letters and runs of digits ("2pi" is
// "2" and "pi"), a minus kept with the digits it stands before unless it follows a letter
// ("10^-15" is "10" and "-15"; "Cs-133" is "cs" and "133"). So "Ångström" is "angstrom" and
// "$\xi$" is "xi".

// Words of text with inline math: the readable form, then the names the math is written
// with ("\hbar" gives "hbar"), so that a formula is found by either.
std::vector<std::string> text_words(std::string_view text);

// Words of a display formula, the same two ways.
std::vector<std::string> formula_words(std::string_view latex);

// Words of what a reader typed, plain text.
std::vector<std::string> query_words(std::string_view query);

// Appends the letter and digit runs of `ascii`, lowered.
void split_words(std::string_view ascii, std::vector<std::string>& words);

}  // namespace formulary
