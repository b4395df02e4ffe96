#pragma once

#include <string>
#include <string_view>

namespace formulary::typeset {

// One code point read from UTF-8 text. A malformed or truncated sequence reads as U+FFFD
// over its first byte, so every byte of any input is consumed exactly once.
struct CodePoint {
    char32_t value;
    int length;  // bytes taken from the text, at least 1
};

CodePoint decode_utf8(std::string_view text, std::size_t at);
void append_utf8(std::string& out, char32_t cp);

}  // namespace formulary::typeset
