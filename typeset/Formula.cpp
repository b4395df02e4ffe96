#include "typeset/Formula.h"

#include <algorithm>

#include "typeset/Layout.h"
#include "typeset/LayoutEngine.h"
#include "typeset/Parser.h"

namespace formulary::typeset {

Picture layout_formula(std::string_view latex, Charset charset, int max_width) {
    const Box tree = parse_formula(latex).tree;
    Picture best = layout_box(tree, Style{Level::Display, false}, charset);
    if (max_width < 1 || best.width <= max_width) {
        return best;
    }
    // Too wide: break the lines, indented under the first relation, then less, so that a
    // tall right-hand side fits as it is drawn; only then write the fractions inline, which
    // lets a long numerator break as well.
    for (const Level level : {Level::Display, Level::Text}) {
        Picture broken = layout_lines(tree, Style{level, false, false}, charset, max_width);
        if (broken.width <= max_width) {
            return broken;
        }
        if (broken.width < best.width) {
            best = std::move(broken);
        }
    }
    return best;
}

std::string inline_line(std::string_view latex, Charset charset) {
    Picture line = layout_box(parse_formula(latex).tree, Style{Level::Text, true, false}, charset);
    return std::move(line.rows[std::clamp<std::size_t>(line.baseline, 0, line.rows.size() - 1)]);
}

std::string inline_formula(std::string_view latex, Charset charset) {
    return without_joins(inline_line(latex, charset));
}

std::string without_joins(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
            out += ' ';
            at += kNoBreakSpace.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

}  // namespace formulary::typeset
