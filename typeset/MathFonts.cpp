#include "typeset/MathFonts.h"

#include <string_view>

#include "typeset/Utf8.h"

namespace formulary::typeset {

// The letters that exist in the Letterlike Symbols block are taken from there: the math
// alphabets leave holes for them.
std::string letter_in_font(char c, MathFont font) {
    struct Alphabet {
        char32_t upper, lower, digit;
        std::string_view holes;    // letters taken from Letterlike Symbols...
        std::u32string_view fill;  // ...and the characters that replace them
    };
    static constexpr Alphabet kBlackboard{0x1D538, 0x1D552, 0x1D7D8, "CHNPQRZ", U"ℂℍℕℙℚℝℤ"};
    static constexpr Alphabet kScript{0x1D49C, 0x1D4B6, 0, "BEFHILMRego", U"ℬℰℱℋℐℒℳℛℯℊℴ"};
    static constexpr Alphabet kFraktur{0x1D504, 0x1D51E, 0, "CHIRZ", U"ℭℌℑℜℨ"};
    const Alphabet& alphabet = font == MathFont::Blackboard     ? kBlackboard
                               : font == MathFont::Calligraphic ? kScript
                                                                : kFraktur;
    std::string out;
    if (const auto hole = alphabet.holes.find(c); hole != std::string_view::npos) {
        append_utf8(out, alphabet.fill[hole]);
    } else if (c >= 'A' && c <= 'Z') {
        append_utf8(out, alphabet.upper + (c - 'A'));
    } else if (c >= 'a' && c <= 'z') {
        append_utf8(out, alphabet.lower + (c - 'a'));
    } else if (alphabet.digit != 0) {
        append_utf8(out, alphabet.digit + (c - '0'));
    } else {
        out += c;
    }
    return out;
}

}  // namespace formulary::typeset
