#include "typeset/MathFonts.h"

#include <string_view>

#include "typeset/Utf8.h"

namespace formulary::typeset {
namespace {

// One alphabet of the Mathematical Alphanumeric Symbols block. Letters that were already in
// the Letterlike Symbols block are taken from there: the math alphabets leave holes for them.
struct Alphabet {
    char32_t upper, lower, digit, greek;  // where A, a, 0 and Greek Α start; 0 for none
    std::string_view holes;               // letters taken from Letterlike Symbols...
    std::u32string_view fill;             // ...and the characters that replace them
};

constexpr Alphabet kBold{0x1D400, 0x1D41A, 0x1D7CE, 0x1D6A8, "", U""};
// Bold italic has no digits of its own: bold ones stand in.
constexpr Alphabet kBoldItalic{0x1D468, 0x1D482, 0x1D7CE, 0x1D71C, "", U""};
constexpr Alphabet kBlackboard{0x1D538, 0x1D552, 0x1D7D8, 0, "CHNPQRZ", U"ℂℍℕℙℚℝℤ"};
constexpr Alphabet kScript{0x1D49C, 0x1D4B6, 0, 0, "BEFHILMRego", U"ℬℰℱℋℐℒℳℛℯℊℴ"};
constexpr Alphabet kFraktur{0x1D504, 0x1D51E, 0, 0, "CHIRZ", U"ℭℌℑℜℨ"};

const Alphabet* alphabet_of(MathFont font) {
    switch (font) {
        case MathFont::Bold:
            return &kBold;
        case MathFont::BoldItalic:
            return &kBoldItalic;
        case MathFont::Blackboard:
            return &kBlackboard;
        case MathFont::Calligraphic:
            return &kScript;
        case MathFont::Fraktur:
            return &kFraktur;
        case MathFont::Plain:
        case MathFont::Upright:
            return nullptr;
    }
    return nullptr;
}

// The offset of a Greek letter within a math alphabet's Greek run, which follows the order
// of U+0391..U+03C9 with ϴ in the unassigned U+03A2, ∇ after Ω, and ∂ ϵ ϑ ϰ ϕ ϱ ϖ after ω.
int greek_offset(char32_t cp) {
    if (cp >= 0x391 && cp <= 0x3A9) {
        return static_cast<int>(cp - 0x391);
    }
    if (cp >= 0x3B1 && cp <= 0x3C9) {
        return static_cast<int>(cp - 0x3B1) + 26;
    }
    constexpr std::u32string_view kAfter = U"∂ϵϑϰϕϱϖ";
    if (const auto at = kAfter.find(cp); at != std::u32string_view::npos) {
        return static_cast<int>(at) + 51;
    }
    switch (cp) {
        case U'ϴ':
            return 17;
        case U'∇':
            return 25;
        default:
            return -1;
    }
}

}  // namespace

bool changes_letters(MathFont font) {
    return alphabet_of(font) != nullptr;
}

std::string in_font(char32_t cp, MathFont font) {
    std::string out;
    const Alphabet* alphabet = alphabet_of(font);
    if (alphabet == nullptr) {
        append_utf8(out, cp);
        return out;
    }
    if (cp < 0x80) {
        const auto hole = alphabet->holes.find(static_cast<char>(cp));
        if (hole != std::string_view::npos) {
            append_utf8(out, alphabet->fill[hole]);
            return out;
        }
    }
    if (cp >= 'A' && cp <= 'Z') {
        append_utf8(out, alphabet->upper + (cp - 'A'));
    } else if (cp >= 'a' && cp <= 'z') {
        append_utf8(out, alphabet->lower + (cp - 'a'));
    } else if (cp >= '0' && cp <= '9' && alphabet->digit != 0) {
        append_utf8(out, alphabet->digit + (cp - '0'));
    } else if (const int greek = greek_offset(cp); greek >= 0 && alphabet->greek != 0) {
        append_utf8(out, alphabet->greek + static_cast<char32_t>(greek));
    } else {
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace formulary::typeset
