#include "tui/Text.h"

#include <algorithm>

#include "typeset/InlineMath.h"
#include "typeset/Transliterate.h"
#include "typeset/Utf8.h"

namespace formulary::tui {
namespace {

// Wide enough that wrap_text never breaks: inline text is one line by definition.
constexpr int unbounded = 1 << 20;

// Bytes of the UTF-8 sequence that starts at `at`: by its lead byte, cut short at a byte
// that does not continue it, so that malformed text still moves on.
std::size_t sequence_length(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t n = 1;
    while (n < length && at + n < text.size() &&
           (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

// The byte length of the longest prefix of `text` that fits in `width` columns.
std::size_t prefix_fitting(std::string_view text, int width) {
    std::size_t at = 0;
    int used = 0;
    while (at < text.size()) {
        std::size_t n = sequence_length(text, at);
        int w = typeset::display_width(text.substr(at, n));
        if (used + w > width) {
            break;
        }
        used += w;
        at += n;
    }
    return at;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The source of each word: split at white space outside math (typeset/InlineMath.h), so
// "$a + b$," is one word. No escape holds white space, so a white space byte of a text
// piece's source is one the text shows.
std::vector<std::string_view> source_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
    auto end_word = [&](std::size_t at) {
        if (start != std::string_view::npos) {
            words.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        }
    };
    for (const typeset::InlinePiece& piece : typeset::scan_inline_math(text)) {
        for (std::size_t at = piece.begin; at < piece.end; ++at) {
            if (piece.kind == typeset::InlinePiece::Kind::Text && is_space(text[at])) {
                end_word(at);
            } else if (start == std::string_view::npos) {
                start = at;
            }
        }
    }
    end_word(text.size());
    return words;
}

bool has_untypesettable_math(std::string_view source) {
    if (source.find('$') == std::string_view::npos) {
        return false;
    }
    for (const typeset::InlinePiece& piece : typeset::scan_inline_math(source)) {
        if (piece.kind == typeset::InlinePiece::Kind::Math && !can_typeset(piece.text)) {
            return true;
        }
    }
    return false;
}

// Calls `draw` with the source, or with its untypesettable math written as text: the
// common case, math within bounds, copies nothing.
template <class Draw>
auto with_math_bounded(std::string_view source, Draw draw) {
    if (has_untypesettable_math(source)) {
        return draw(std::string_view(math_as_source(source, Formulas::Untypesettable)));
    }
    return draw(source);
}

}  // namespace

bool can_typeset(std::string_view latex) {
    return latex.size() <= max_formula_bytes &&
           static_cast<std::size_t>(std::count(latex.begin(), latex.end(), '\\')) <=
               max_formula_commands;
}

std::size_t math_commands(std::string_view source) {
    std::size_t commands = 0;
    if (source.find('$') != std::string_view::npos) {
        for (const typeset::InlinePiece& piece : typeset::scan_inline_math(source)) {
            if (piece.kind == typeset::InlinePiece::Kind::Math) {
                commands += static_cast<std::size_t>(
                    std::count(piece.text.begin(), piece.text.end(), '\\'));
            }
        }
    }
    return commands;
}

std::string math_as_source(std::string_view source, Formulas which) {
    std::string out;
    out.reserve(source.size() + 16);
    for (const typeset::InlinePiece& piece : typeset::scan_inline_math(source)) {
        bool shown = piece.kind == typeset::InlinePiece::Kind::Math &&
                     (which == Formulas::All || !can_typeset(piece.text));
        if (!shown) {
            out += source.substr(piece.begin, piece.end - piece.begin);
            continue;
        }
        // Outside math "\\$" is a dollar and "\\\\" a backslash.
        out += "\\$";
        for (char c : piece.text) {
            out += c == '\\' ? "\\\\" : c == '$' ? "\\$" : std::string(1, c);
        }
        out += "\\$";
    }
    return out;
}

std::string_view line_source(std::string_view source) {
    if (source.size() <= max_line_source) {
        return source;
    }
    std::size_t cut = max_line_source;
    while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a character
    }
    return source.substr(0, cut);
}

namespace {

// Whether drawn text ends in a digit, plain or superscript (a number, or a power of ten).
bool ends_in_digit(std::string_view drawn) {
    if (drawn.empty()) {
        return false;
    }
    if (drawn.back() >= '0' && drawn.back() <= '9') {
        return true;
    }
    for (std::string_view digit : {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"}) {
        if (drawn.ends_with(digit)) {
            return true;
        }
    }
    return false;
}

}  // namespace

DrawnWords draw_words(std::string_view source, Charset charset) {
    DrawnWords drawn;
    bool unit_taken = false;  // the last word is a value that has taken its unit
    for (std::string_view word : source_words(source)) {
        std::string text = inline_text(word, charset);
        if (text.empty()) {
            continue;
        }
        int width = typeset::display_width(text);
        if (!drawn.words.empty()) {
            drawn.line += ' ';
            ++drawn.width;
        }
        drawn.line += text;
        drawn.width += width;
        const bool math = word.size() > 1 && word.front() == '$' && word.back() == '$';
        // A short word after a number in math is its unit ("2 × 10⁻¹⁵ s"): the two stay on
        // one line, as one word.
        constexpr int longest_unit = 8;
        if (!math && width <= longest_unit && !drawn.words.empty() && drawn.math.back() &&
            !unit_taken && ends_in_digit(drawn.words.back())) {
            drawn.words.back() += concat({" ", text});
            drawn.widths.back() += 1 + width;
            unit_taken = true;
            continue;
        }
        unit_taken = false;
        drawn.words.push_back(std::move(text));
        drawn.widths.push_back(width);
        drawn.math.push_back(math);
    }
    return drawn;
}

std::vector<std::string> wrap_words(const DrawnWords& drawn, int width) {
    width = std::max(width, 1);
    if (drawn.width <= width) {
        return {drawn.line};
    }
    std::vector<std::string> lines;
    std::string line;
    int used = 0;
    for (std::size_t i = 0; i < drawn.words.size(); ++i) {
        int w = drawn.widths[i];
        if (used > 0 && used + 1 + w <= width) {
            line += ' ';
            line += drawn.words[i];
            used += 1 + w;
            continue;
        }
        if (used > 0) {
            lines.push_back(std::move(line));
        }
        std::vector<std::string> pieces = w <= width ? std::vector<std::string>{drawn.words[i]}
                                                     : typeset::break_drawn(drawn.words[i], width);
        lines.insert(lines.end(), pieces.begin(), pieces.end() - 1);
        line = pieces.back();
        used = typeset::display_width(line);
    }
    lines.push_back(std::move(line));
    return lines;
}

std::string inline_text(std::string_view source, Charset charset) {
    return with_math_bounded(source, [&](std::string_view text) {
        std::string joined;
        for (const std::string& line : typeset::wrap_text(text, unbounded, charset)) {
            if (!joined.empty()) {
                joined += ' ';
            }
            joined += line;
        }
        return joined;
    });
}

std::vector<std::string> wrap(std::string_view source, int width, Charset charset) {
    width = std::max(width, 1);
    std::vector<std::string> lines;
    std::vector<std::string> wrapped = with_math_bounded(
        source, [&](std::string_view text) { return typeset::wrap_text(text, width, charset); });
    for (const std::string& line : wrapped) {
        for (std::string& part : typeset::break_drawn(line, width)) {
            lines.push_back(std::move(part));
        }
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

std::string sanitize(std::string_view text, Charset charset) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const typeset::CodePoint cp = typeset::decode_utf8(text, at);
        if (!typeset::is_dropped(cp.value)) {
            out += charset == Charset::Ascii && cp.value >= 0x80
                       ? std::string("?")
                       : std::string(text.substr(at, static_cast<std::size_t>(cp.length)));
        }
        at += static_cast<std::size_t>(cp.length);
    }
    return out;
}

std::string escaped(std::string_view text, std::size_t max_bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    std::size_t at = 0;
    for (; at < text.size() && at < max_bytes;) {
        const typeset::CodePoint cp = typeset::decode_utf8(text, at);
        const auto length = static_cast<std::size_t>(cp.length);
        auto byte = static_cast<unsigned char>(text[at]);
        bool malformed = cp.value == 0xFFFD && length == 1 && byte >= 0x80;
        if (malformed || (cp.value < 0x80 && typeset::is_dropped(cp.value))) {
            out += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        } else if (typeset::is_dropped(cp.value)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += hex[(cp.value >> shift) & 15];
            }
        } else {
            out += text.substr(at, length);
        }
        at += length;
    }
    if (at < text.size()) {
        out += concat({"... (", std::to_string(text.size() - at), " more bytes)"});
    }
    return out;
}

std::string utf8_of(char32_t cp) {
    std::string out;
    typeset::append_utf8(out, cp);
    return out;
}

// One pass over the text: `start` is where the line being filled begins, `used` its width
// so far, `space` the last space in it. Nothing is measured twice, so a megabyte without a
// space costs what it takes to read it.
std::string clip(std::string_view drawn, int width) {
    return std::string(drawn.substr(0, prefix_fitting(drawn, std::max(width, 0))));
}

std::string pad(std::string_view drawn, int width) {
    std::string out(drawn);
    out.append(static_cast<std::size_t>(std::max(0, width - typeset::display_width(drawn))), ' ');
    return out;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) {
        out += piece;
    }
    return out;
}

std::string fold_case(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

}  // namespace formulary::tui
