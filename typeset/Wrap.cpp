#include <algorithm>

#include "typeset/Formula.h"
#include "typeset/InlineMath.h"
#include "typeset/Layout.h"
#include "typeset/TextWidth.h"
#include "typeset/Transliterate.h"
#include "typeset/Utf8.h"

namespace formulary::typeset {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The words of a paragraph (typeset/InlineMath.h): what lies between runs of white space
// outside math. Math belongs to the word it touches, so "$E$," stays together.
std::vector<std::string> words_of(std::string_view text, Charset charset) {
    std::vector<std::string> words;
    std::string word;
    for (const InlinePiece& piece : scan_inline_math(text)) {
        if (piece.kind == InlinePiece::Kind::Math) {
            word += inline_line(piece.text, charset);
            continue;
        }
        const std::string_view plain = piece.text;
        for (std::size_t at = 0; at < plain.size();) {
            if (is_space(plain[at])) {
                if (!word.empty()) {
                    words.push_back(std::move(word));
                    word.clear();
                }
                ++at;
                continue;
            }
            const CodePoint cp = decode_utf8(plain, at);
            word += to_charset(plain.substr(at, cp.length), charset);
            at += cp.length;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

void trim_right(std::string& s) {
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
}

// A word longer than a line, cut into lines: at its spaces (inside math) where it can be,
// then at the no-break spaces inside a value too long for a line, else between characters.
// A character wider than the line gets a line of its own.
std::vector<std::string> split_long(const std::string& word, int width) {
    constexpr char32_t kJoin = 0xA0;
    struct Gap {
        std::size_t at = std::string::npos;  // the last one in the current piece
        std::size_t length = 0;
        int column_after = 0;
    };
    std::vector<std::string> pieces;
    std::size_t start = 0;
    Gap space;
    Gap join;
    int column = 0;
    for (std::size_t at = 0; at < word.size();) {
        const CodePoint cp = decode_utf8(word, at);
        const int cell = codepoint_width(cp.value);
        if (cp.value == ' ' && column + cell > width) {  // a space that ends a full line
            pieces.push_back(word.substr(start, at - start));
            trim_right(pieces.back());
            start = at + 1;
            column = 0;
            space = join = Gap{};
            at += cp.length;
            continue;
        }
        if (column > 0 && column + cell > width) {
            const Gap& cut = space.at != std::string::npos && space.at > start ? space : join;
            if (cut.at != std::string::npos && cut.at > start) {
                pieces.push_back(word.substr(start, cut.at - start));
                start = cut.at + cut.length;
                column -= cut.column_after;
            } else {
                pieces.push_back(word.substr(start, at - start));
                start = at;
                column = 0;
            }
            trim_right(pieces.back());
            space = join = Gap{};
            continue;  // the same character again, on the new line
        }
        column += cell;
        if (cp.value == ' ' || cp.value == kJoin) {
            (cp.value == ' ' ? space : join) = Gap{at, static_cast<std::size_t>(cp.length), column};
        }
        at += cp.length;
    }
    pieces.push_back(word.substr(start));
    return pieces;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int width, Charset charset) {
    width = std::max(width, 1);
    std::vector<std::string> lines;
    std::string line;
    int line_width = 0;
    for (const std::string& word : words_of(text, charset)) {
        const int word_width = display_width(word);
        if (line_width > 0 && line_width + 1 + word_width <= width) {
            line += ' ';
            line += word;
            line_width += 1 + word_width;
            continue;
        }
        if (line_width > 0) {
            lines.push_back(std::move(line));
        }
        std::vector<std::string> pieces =
            word_width <= width ? std::vector<std::string>{word} : split_long(word, width);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            lines.push_back(std::move(pieces[i]));
        }
        line = std::move(pieces.back());
        line_width = display_width(line);
    }
    if (line_width > 0 || !line.empty()) {
        lines.push_back(std::move(line));
    }
    for (std::string& done : lines) {
        done = without_joins(std::move(done));
    }
    return lines;
}

}  // namespace formulary::typeset
