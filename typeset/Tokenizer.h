#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace formulary::typeset {

enum class TokenKind {
    Command,     // \name, or \ and one other character: `text` is what follows the backslash
    Char,        // one character (code point) of the source, or U+FFFD for a malformed byte
    BeginGroup,  // {
    EndGroup,    // }
    Sup,         // ^
    Sub,         // _
    Align,       // &
    Space,       // a run of white space
};

struct Token {
    TokenKind kind;
    std::string_view text;  // a view into the source, or into a static U+FFFD
    std::size_t offset;     // where the token starts in the source
};

// Splits LaTeX source into tokens. Comments (% to the end of the line) and control
// characters are dropped; a backslash at the very end is kept as the character `\`.
std::vector<Token> tokenize(std::string_view source);

}  // namespace formulary::typeset
