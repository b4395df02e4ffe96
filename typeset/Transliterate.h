#pragma once

#include <string>
#include <string_view>

#include "typeset/Formula.h"

namespace formulary::typeset {

// Text from the source made safe to draw: malformed UTF-8 becomes U+FFFD, control
// characters are dropped (white space becomes a space) and, for Charset::Ascii, every other
// character is spelled in ASCII ("α" -> "alpha", "é" -> "e", "—" -> "--"), or `?`.
std::string to_charset(std::string_view text, Charset charset);

// Control characters, and the bidirectional formatting marks that would reorder the rest
// of a terminal line: never drawn.
bool is_dropped(char32_t cp);

// The ASCII spelling of one code point, as to_charset uses it.
std::string ascii_spelling(char32_t cp);

}  // namespace formulary::typeset
