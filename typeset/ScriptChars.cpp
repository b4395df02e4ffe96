#include "typeset/ScriptChars.h"

#include <algorithm>
#include <iterator>

#include "typeset/Utf8.h"

namespace formulary::typeset {
namespace {

struct Pair {
    char32_t plain;
    char32_t raised;
};

// Sorted by the plain character.
constexpr Pair kSuperscripts[] = {
    {U' ', U' '}, {U'(', U'⁽'}, {U')', U'⁾'}, {U'+', U'⁺'}, {U'-', U'⁻'}, {U'0', U'⁰'},
    {U'1', U'¹'}, {U'2', U'²'}, {U'3', U'³'}, {U'4', U'⁴'}, {U'5', U'⁵'}, {U'6', U'⁶'},
    {U'7', U'⁷'}, {U'8', U'⁸'}, {U'9', U'⁹'}, {U'=', U'⁼'}, {U'A', U'ᴬ'}, {U'B', U'ᴮ'},
    {U'D', U'ᴰ'}, {U'E', U'ᴱ'}, {U'G', U'ᴳ'}, {U'H', U'ᴴ'}, {U'I', U'ᴵ'}, {U'J', U'ᴶ'},
    {U'K', U'ᴷ'}, {U'L', U'ᴸ'}, {U'M', U'ᴹ'}, {U'N', U'ᴺ'}, {U'O', U'ᴼ'}, {U'P', U'ᴾ'},
    {U'R', U'ᴿ'}, {U'T', U'ᵀ'}, {U'U', U'ᵁ'}, {U'V', U'ⱽ'}, {U'W', U'ᵂ'}, {U'a', U'ᵃ'},
    {U'b', U'ᵇ'}, {U'c', U'ᶜ'}, {U'd', U'ᵈ'}, {U'e', U'ᵉ'}, {U'f', U'ᶠ'}, {U'g', U'ᵍ'},
    {U'h', U'ʰ'}, {U'i', U'ⁱ'}, {U'j', U'ʲ'}, {U'k', U'ᵏ'}, {U'l', U'ˡ'}, {U'm', U'ᵐ'},
    {U'n', U'ⁿ'}, {U'o', U'ᵒ'}, {U'p', U'ᵖ'}, {U'r', U'ʳ'}, {U's', U'ˢ'}, {U't', U'ᵗ'},
    {U'u', U'ᵘ'}, {U'v', U'ᵛ'}, {U'w', U'ʷ'}, {U'x', U'ˣ'}, {U'y', U'ʸ'}, {U'z', U'ᶻ'},
    {U'α', U'ᵅ'}, {U'β', U'ᵝ'}, {U'γ', U'ᵞ'}, {U'δ', U'ᵟ'}, {U'ε', U'ᵋ'}, {U'θ', U'ᶿ'},
    {U'ι', U'ᶥ'}, {U'φ', U'ᵠ'}, {U'χ', U'ᵡ'}, {U'ϕ', U'ᵠ'}, {U'ϵ', U'ᵋ'}, {U'′', U'′'},
    {U'″', U'″'}, {U'‴', U'‴'}, {U'−', U'⁻'}, {U'∘', U'°'},
};

constexpr Pair kSubscripts[] = {
    {U' ', U' '}, {U'(', U'₍'}, {U')', U'₎'}, {U'+', U'₊'}, {U'-', U'₋'}, {U'0', U'₀'},
    {U'1', U'₁'}, {U'2', U'₂'}, {U'3', U'₃'}, {U'4', U'₄'}, {U'5', U'₅'}, {U'6', U'₆'},
    {U'7', U'₇'}, {U'8', U'₈'}, {U'9', U'₉'}, {U'=', U'₌'}, {U'a', U'ₐ'}, {U'e', U'ₑ'},
    {U'h', U'ₕ'}, {U'i', U'ᵢ'}, {U'j', U'ⱼ'}, {U'k', U'ₖ'}, {U'l', U'ₗ'}, {U'm', U'ₘ'},
    {U'n', U'ₙ'}, {U'o', U'ₒ'}, {U'p', U'ₚ'}, {U'r', U'ᵣ'}, {U's', U'ₛ'}, {U't', U'ₜ'},
    {U'u', U'ᵤ'}, {U'v', U'ᵥ'}, {U'x', U'ₓ'}, {U'ə', U'ₔ'}, {U'β', U'ᵦ'}, {U'γ', U'ᵧ'},
    {U'ρ', U'ᵨ'}, {U'φ', U'ᵩ'}, {U'χ', U'ᵪ'}, {U'ϕ', U'ᵩ'}, {U'−', U'₋'},
};

template <std::size_t N>
std::optional<std::string> convert(const Pair (&table)[N], std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = decode_utf8(text, at);
        at += cp.length;
        const Pair* it = std::lower_bound(std::begin(table), std::end(table), cp.value,
                                          [](const Pair& p, char32_t c) { return p.plain < c; });
        if (it == std::end(table) || it->plain != cp.value) {
            return std::nullopt;
        }
        append_utf8(out, it->raised);
    }
    return out;
}

}  // namespace

std::optional<std::string> to_superscript(std::string_view text) {
    return convert(kSuperscripts, text);
}

std::optional<std::string> to_subscript(std::string_view text) {
    return convert(kSubscripts, text);
}

bool is_primes(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = decode_utf8(text, at);
        if (cp.value != U'′' && cp.value != U'″' && cp.value != U'‴') {
            return false;
        }
        at += cp.length;
    }
    return true;
}

}  // namespace formulary::typeset
