#include "typeset/Transliterate.h"

#include "typeset/Symbols.h"
#include "typeset/TextWidth.h"
#include "typeset/Utf8.h"

namespace formulary::typeset {
namespace {

// U+00C0 to U+017F, each letter without its diacritics.
constexpr std::string_view kLatin[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  "E",  "E", "E", "E", "I",  "I",  "I", "I", "D", "N",
    "O", "O", "O",  "O",  "O", "x", "O",  "U",  "U",  "U", "U", "Y", "Th", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i",  "i", "i", "i", "d",  "n",  "o", "o", "o", "o",
    "o", "/", "o",  "u",  "u", "u", "u",  "y",  "th", "y", "A", "a", "A",  "a",  "A", "a", "C", "c",
    "C", "c", "C",  "c",  "C", "c", "D",  "d",  "D",  "d", "E", "e", "E",  "e",  "E", "e", "E", "e",
    "E", "e", "G",  "g",  "G", "g", "G",  "g",  "G",  "g", "H", "h", "H",  "h",  "I", "i", "I", "i",
    "I", "i", "I",  "i",  "I", "i", "IJ", "ij", "J",  "j", "K", "k", "k",  "L",  "l", "L", "l", "L",
    "l", "L", "l",  "L",  "l", "N", "n",  "N",  "n",  "N", "n", "n", "N",  "n",  "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R",  "r",  "R",  "r", "S", "s", "S",  "s",  "S", "s", "S", "s",
    "T", "t", "T",  "t",  "T", "t", "U",  "u",  "U",  "u", "U", "u", "U",  "u",  "U", "u", "U", "u",
    "W", "w", "Y",  "y",  "Y", "Z", "z",  "Z",  "z",  "Z", "z", "s",
};

struct Spelling {
    char32_t cp;
    std::string_view ascii;
};

// Typography and signs common in page text that the symbol table does not name.
constexpr Spelling kPunctuation[] = {
    {U'\u00A0', " "}, {U'¡', "!"},    {U'¢', "c"},   {U'€', "EUR"}, {U'¦', "|"},  {U'¨', "\""},
    {U'ª', "a"},      {U'«', "<<"},   {U'¬', "~"},   {U'¯', "-"},   {U'²', "^2"}, {U'³', "^3"},
    {U'´', "'"},      {U'¸', ","},    {U'¹', "^1"},  {U'º', "o"},   {U'»', ">>"}, {U'¼', "1/4"},
    {U'½', "1/2"},    {U'¾', "3/4"},  {U'¿', "?"},   {U'‐', "-"},   {U'‑', "-"},  {U'‒', "-"},
    {U'–', "-"},      {U'—', "--"},   {U'―', "--"},  {U'‘', "'"},   {U'’', "'"},  {U'‚', ","},
    {U'“', "\""},     {U'”', "\""},   {U'„', "\""},  {U'•', "*"},   {U'‹', "<"},  {U'›', ">"},
    {U'⁰', "^0"},     {U'⁴', "^4"},   {U'⁵', "^5"},  {U'⁶', "^6"},  {U'⁷', "^7"}, {U'⁸', "^8"},
    {U'⁹', "^9"},     {U'⁺', "^+"},   {U'⁻', "^-"},  {U'₀', "_0"},  {U'₁', "_1"}, {U'₂', "_2"},
    {U'₃', "_3"},     {U'₄', "_4"},   {U'₅', "_5"},  {U'₆', "_6"},  {U'₇', "_7"}, {U'₈', "_8"},
    {U'₉', "_9"},     {U'™', "(TM)"}, {U'Ω', "Ohm"}, {U'K', "K"},   {U'Å', "A"},  {U'№', "No."},
};

}  // namespace

bool is_dropped(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

std::string ascii_spelling(char32_t cp) {
    if (cp < 0x80) {
        return std::string(1, static_cast<char>(cp));
    }
    if (cp >= 0xC0 && cp < 0x180) {
        return std::string(kLatin[cp - 0xC0]);
    }
    for (const Spelling& s : kPunctuation) {
        if (s.cp == cp) {
            return std::string(s.ascii);
        }
    }
    if (cp >= 0x2000 && cp <= 0x200A) {
        return " ";  // the typographic spaces
    }
    std::string utf8;
    append_utf8(utf8, cp);
    if (const Symbol* symbol = find_glyph(utf8)) {
        return std::string(symbol->ascii);
    }
    return codepoint_width(cp) == 0 ? "" : "?";
}

std::string to_charset(std::string_view text, Charset charset) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = decode_utf8(text, at);
        at += cp.length;
        if (cp.value == '\t' || cp.value == '\n' || cp.value == '\r' || cp.value == '\f') {
            out += ' ';
        } else if (is_dropped(cp.value)) {
            continue;
        } else if (charset == Charset::Ascii) {
            out += ascii_spelling(cp.value);
        } else {
            append_utf8(out, cp.value);
        }
    }
    return out;
}

}  // namespace formulary::typeset
