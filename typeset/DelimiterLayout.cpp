#include <algorithm>

#include "typeset/Delimiters.h"
#include "typeset/LayoutEngine.h"

namespace formulary::typeset {

Picture Layout::bracketed(Picture content, char32_t left, char32_t right, bool stretch) const {
    const int height = static_cast<int>(content.rows.size());
    const int above = content.baseline;
    const int below = height - 1 - content.baseline;
    // Brackets added for clarity stretch only over content that reaches both above and
    // below its baseline; ^2 alone does not make them tall.
    if (!stretch || height == 1 || above <= 0 || below <= 0) {
        return beside({text_line(delimiter_glyph(left, charset_)), std::move(content),
                       text_line(delimiter_glyph(right, charset_))});
    }
    return beside({column(tall_delimiter(left, height, above, charset_), above), std::move(content),
                   column(tall_delimiter(right, height, above, charset_), above)});
}

Picture Layout::delimited(const Delimited& d, Style style) const {
    std::vector<Picture> parts;
    int above = 0;
    int below = 0;
    for (const Box& part : d.parts) {
        parts.push_back(draw(part, style));
        above = std::max(above, parts.back().baseline);
        below =
            std::max(below, static_cast<int>(parts.back().rows.size()) - 1 - parts.back().baseline);
    }
    const int height = above + below + 1;
    std::vector<Picture> row;
    std::vector<int> gaps;
    for (std::size_t i = 0; i < d.delimiters.size(); ++i) {
        const bool middle = i > 0 && i + 1 < d.delimiters.size();
        row.push_back(column(tall_delimiter(d.delimiters[i], height, above, charset_), above));
        gaps.push_back(middle ? 1 : 0);
        if (i < parts.size()) {
            row.push_back(std::move(parts[i]));
            gaps.push_back(middle ? 1 : 0);
        }
    }
    return beside(row, gaps);
}

}  // namespace formulary::typeset
