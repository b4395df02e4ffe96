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

}  // namespace

std::vector<std::string> break_drawn(std::string_view word, int width) {
    width = std::max(width, 1);
    constexpr char32_t kJoin = 0xA0;
    struct Gap {
        std::size_t at = std::string::npos;
        std::size_t length = 0;
        int column_after = 0;
        int depth = 0;  // how deep inside brackets
    };
    std::vector<std::string> pieces;
    std::size_t start = 0;
    std::vector<Gap> spaces;  // in the current piece
    Gap join;                 // the last one in the current piece
    int column = 0;
    int depth = 0;
    // Of the spaces of the piece, the latest of the shallowest.
    const auto best_space = [&]() -> const Gap* {
        const Gap* best = nullptr;
        for (const Gap& gap : spaces) {
            if (best == nullptr || gap.depth <= best->depth) {
                best = &gap;
            }
        }
        return best;
    };
    for (std::size_t at = 0; at < word.size();) {
        const CodePoint cp = decode_utf8(word, at);
        const int cell = codepoint_width(cp.value);
        if (column > 0 && column + cell > width) {
            // A space that would overflow the line may itself be where it ends.
            const bool at_space = cp.value == ' ';
            if (at_space) {
                spaces.push_back(Gap{at, static_cast<std::size_t>(cp.length), column, depth});
            }
            const Gap* space = best_space();
            const Gap* cut =
                space != nullptr ? space : (join.at != std::string::npos ? &join : nullptr);
            const bool here = at_space && cut == &spaces.back();
            if (cut != nullptr) {
                pieces.emplace_back(word.substr(start, cut->at - start));
                start = cut->at + cut->length;
                column -= cut->column_after;
            } else {
                pieces.emplace_back(word.substr(start, at - start));
                start = at;
                column = 0;
            }
            trim_right(pieces.back());
            if (here) {  // the line ends at this space, which is dropped
                spaces.clear();
                join = Gap{};
                column = 0;
                at += cp.length;
                continue;
            }
            if (at_space) {
                spaces.pop_back();
            }
            // What stays of the piece keeps its spaces after the cut.
            const int shift = cut != nullptr ? cut->column_after : 0;
            std::erase_if(spaces, [&](const Gap& gap) { return gap.at < start; });
            for (Gap& gap : spaces) {
                gap.column_after -= shift;
            }
            join = Gap{};
            continue;  // the same character again, on the new line
        }
        if (cp.value == '(' || cp.value == '[' || cp.value == '{') {
            ++depth;
        } else if (cp.value == ')' || cp.value == ']' || cp.value == '}') {
            depth = std::max(depth - 1, 0);
        }
        column += cell;
        if (cp.value == ' ') {
            spaces.push_back(Gap{at, static_cast<std::size_t>(cp.length), column, depth});
        } else if (cp.value == kJoin) {
            join = Gap{at, static_cast<std::size_t>(cp.length), column, depth};
        }
        at += cp.length;
    }
    pieces.emplace_back(word.substr(start));
    return pieces;
}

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
            word_width <= width ? std::vector<std::string>{word} : break_drawn(word, width);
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
