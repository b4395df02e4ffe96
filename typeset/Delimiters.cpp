#include "typeset/Delimiters.h"

#include <algorithm>
#include <span>

#include "typeset/Utf8.h"

namespace formulary::typeset {
namespace {

struct Named {
    std::string_view text;
    char32_t delimiter;
};

constexpr Named kCharacters[] = {
    {"(", U'('}, {")", U')'}, {"[", U'['}, {"]", U']'}, {"|", U'|'}, {"/", U'/'},
    {"<", U'⟨'}, {">", U'⟩'}, {".", 0},    {"⟨", U'⟨'}, {"⟩", U'⟩'}, {"‖", U'‖'},
    {"⌊", U'⌊'}, {"⌋", U'⌋'}, {"⌈", U'⌈'}, {"⌉", U'⌉'}, {"↑", U'↑'}, {"↓", U'↓'},
};

constexpr Named kCommands[] = {
    {"{", U'{'},       {"}", U'}'},         {"lbrace", U'{'},      {"rbrace", U'}'},
    {"langle", U'⟨'},  {"rangle", U'⟩'},    {"lvert", U'|'},       {"rvert", U'|'},
    {"vert", U'|'},    {"|", U'‖'},         {"Vert", U'‖'},        {"lVert", U'‖'},
    {"rVert", U'‖'},   {"lfloor", U'⌊'},    {"rfloor", U'⌋'},      {"lceil", U'⌈'},
    {"rceil", U'⌉'},   {"uparrow", U'↑'},   {"downarrow", U'↓'},   {"updownarrow", U'↕'},
    {"Uparrow", U'⇑'}, {"Downarrow", U'⇓'}, {"Updownarrow", U'⇕'}, {"backslash", U'\\'},
    {"lgroup", U'('},  {"rgroup", U')'},    {"lbrack", U'['},      {"rbrack", U']'},
};

// The pieces of a delimiter that stretches: its top and bottom cells, the cells that
// extend it above and below its middle, and the middle cell (the point of a brace).
struct Pieces {
    char32_t delimiter;
    std::string_view top, upper, middle, lower, bottom;
};

constexpr Pieces kUnicode[] = {
    {U'(', "⎛", "⎜", "⎜", "⎜", "⎝"}, {U')', "⎞", "⎟", "⎟", "⎟", "⎠"},
    {U'[', "⎡", "⎢", "⎢", "⎢", "⎣"}, {U']', "⎤", "⎥", "⎥", "⎥", "⎦"},
    {U'{', "⎧", "⎪", "⎨", "⎪", "⎩"}, {U'}', "⎫", "⎪", "⎬", "⎪", "⎭"},
    {U'|', "│", "│", "│", "│", "│"}, {U'‖', "‖", "‖", "‖", "‖", "‖"},
    {U'⌊', "⎢", "⎢", "⎢", "⎢", "⎣"}, {U'⌋', "⎥", "⎥", "⎥", "⎥", "⎦"},
    {U'⌈', "⎡", "⎢", "⎢", "⎢", "⎢"}, {U'⌉', "⎤", "⎥", "⎥", "⎥", "⎥"},
    {U'⟨', "╱", "╱", "⟨", "╲", "╲"}, {U'⟩', "╲", "╲", "⟩", "╱", "╱"},
    {U'/', "╱", "╱", "╱", "╱", "╱"}, {U'\\', "╲", "╲", "╲", "╲", "╲"},
    {U'↑', "↑", "│", "│", "│", "│"}, {U'↓', "│", "│", "│", "│", "↓"},
    {U'↕', "↑", "│", "│", "│", "↓"}, {U'⇑', "⇑", "‖", "‖", "‖", "‖"},
    {U'⇓', "‖", "‖", "‖", "‖", "⇓"}, {U'⇕', "⇑", "‖", "‖", "‖", "⇓"},
};

constexpr Pieces kAscii[] = {
    {U'(', "/", "|", "|", "|", "\\"},  {U')', "\\", "|", "|", "|", "/"},
    {U'[', "[", "|", "|", "|", "["},   {U']', "]", "|", "|", "|", "]"},
    {U'{', "/", "|", "<", "|", "\\"},  {U'}', "\\", "|", ">", "|", "/"},
    {U'|', "|", "|", "|", "|", "|"},   {U'‖', "||", "||", "||", "||", "||"},
    {U'⌊', "|", "|", "|", "|", "["},   {U'⌋', "|", "|", "|", "|", "]"},
    {U'⌈', "[", "|", "|", "|", "|"},   {U'⌉', "]", "|", "|", "|", "|"},
    {U'⟨', "/", "/", "<", "\\", "\\"}, {U'⟩', "\\", "\\", ">", "/", "/"},
    {U'/', "/", "/", "/", "/", "/"},   {U'\\', "\\", "\\", "\\", "\\", "\\"},
    {U'↑', "^", "|", "|", "|", "|"},   {U'↓', "|", "|", "|", "|", "v"},
    {U'↕', "^", "|", "|", "|", "v"},   {U'⇑', "^", "|", "|", "|", "|"},
    {U'⇓', "|", "|", "|", "|", "v"},   {U'⇕', "^", "|", "|", "|", "v"},
};

constexpr Named kAsciiGlyphs[] = {
    {"||", U'‖'}, {"<", U'⟨'}, {">", U'⟩'},  {"|_", U'⌊'}, {"_|", U'⌋'}, {"|^", U'⌈'}, {"^|", U'⌉'},
    {"^", U'↑'},  {"v", U'↓'}, {"^v", U'↕'}, {"^", U'⇑'},  {"v", U'⇓'},  {"^v", U'⇕'},
};

template <typename Table>
const Pieces* find_pieces(const Table& table, char32_t delimiter) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [&](const Pieces& p) { return p.delimiter == delimiter; });
    return it == std::end(table) ? nullptr : &*it;
}

}  // namespace

std::optional<char32_t> delimiter_named(std::string_view text, bool is_command) {
    for (const Named& named :
         is_command ? std::span<const Named>(kCommands) : std::span<const Named>(kCharacters)) {
        if (named.text == text) {
            return named.delimiter;
        }
    }
    return std::nullopt;
}

std::string delimiter_glyph(char32_t delimiter, Charset charset) {
    if (delimiter == 0) {
        return {};
    }
    if (charset == Charset::Ascii) {
        for (const Named& named : kAsciiGlyphs) {
            if (named.delimiter == delimiter) {
                return std::string(named.text);
            }
        }
        return delimiter < 0x80 ? std::string(1, static_cast<char>(delimiter)) : "?";
    }
    std::string glyph;
    append_utf8(glyph, delimiter);
    return glyph;
}

std::vector<std::string> tall_delimiter(char32_t delimiter, int height, int middle,
                                        Charset charset) {
    const Pieces* pieces = charset == Charset::Ascii ? find_pieces(kAscii, delimiter)
                                                     : find_pieces(kUnicode, delimiter);
    if (height <= 1 || pieces == nullptr) {
        return std::vector<std::string>(std::max(height, 1), delimiter_glyph(delimiter, charset));
    }
    // An angle bracket bends at its centre; a brace has its point near the middle row of its
    // content but never on an end, where it would read as a corner.
    const bool angle = pieces->upper != pieces->lower;
    const bool brace = pieces->middle != pieces->upper && !angle;
    const int point = angle ? (height % 2 == 1 ? height / 2 : -1)
                            : (brace && height >= 3 ? std::clamp(middle, 1, height - 2) : -1);
    const int lower_from = angle ? (height + 1) / 2 : point;
    std::vector<std::string> column;
    column.reserve(height);
    for (int row = 0; row < height; ++row) {
        std::string_view cell = row < lower_from || lower_from < 0 ? pieces->upper : pieces->lower;
        if (row == point) {
            cell = pieces->middle;
        }
        if (row == 0) {
            cell = pieces->top;
        } else if (row == height - 1) {
            cell = pieces->bottom;
        }
        column.emplace_back(cell);
    }
    return column;
}

}  // namespace formulary::typeset
