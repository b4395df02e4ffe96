#include <algorithm>

#include "typeset/Delimiters.h"
#include "typeset/LayoutEngine.h"

namespace formulary::typeset {

Picture Layout::matrix(const Matrix& m, Style style) const {
    Style cell_style = with_level(style, style.level == Level::Script ? Level::Script
                                         : m.display_cells            ? Level::Display
                                                                      : Level::Text);
    std::size_t columns = 0;
    for (const auto& cells : m.rows) {
        columns = std::max(columns, cells.size());
    }
    const bool pairs = m.pairs && columns > 1;
    std::vector<std::vector<Picture>> drawn(m.rows.size());
    for (std::size_t r = 0; r < m.rows.size(); ++r) {
        for (std::size_t c = 0; c < m.rows[r].size(); ++c) {
            const Box& cell = m.rows[r][c];
            const Row* cell_row = std::get_if<Row>(&cell.node);
            // The right half of an aligned pair starts after an invisible left part, so that
            // "&= b" spaces its relation.
            // On one line an empty left part leaves nothing to space from.
            const bool after_left = pairs && c % 2 == 1 && cell_row != nullptr &&
                                    (!style.flat || drawn[r][c - 1].width > 0);
            drawn[r].push_back(after_left ? row(*cell_row, cell_style, true)
                                          : draw(cell, cell_style));
        }
    }
    if (style.flat) {
        std::vector<Picture> parts{text_line(delimiter_glyph(m.left, charset_))};
        for (std::size_t r = 0; r < drawn.size(); ++r) {
            for (std::size_t c = 0; c < drawn[r].size(); ++c) {
                const bool joined = pairs && c % 2 == 1;
                if (r > 0 && c == 0) {
                    parts.push_back(text_line("; "));
                } else if (c > 0 && !joined) {
                    parts.push_back(text_line(", "));
                }
                parts.push_back(std::move(drawn[r][c]));
            }
        }
        parts.push_back(text_line(delimiter_glyph(m.right, charset_)));
        return beside(parts);
    }

    // Alignment of each column, and the rules drawn before each column (and after the last).
    std::vector<Align> align(columns, Align::Center);
    std::vector<bool> rule(columns + 1, false);
    std::size_t next = 0;
    for (const char c : m.columns) {
        if (c == '|') {
            rule[std::min(next, columns)] = true;
        } else if (next < columns) {
            align[next++] = c == 'l' ? Align::Left : c == 'r' ? Align::Right : Align::Center;
        }
    }
    if (!m.columns.empty() && next > 0 && next < columns) {
        std::fill(align.begin() + next, align.end(), align[next - 1]);
    }
    if (pairs) {
        for (std::size_t c = 0; c < columns; ++c) {
            align[c] = c % 2 == 0 ? Align::Right : Align::Left;
        }
    }
    std::vector<int> width(columns, 0);
    for (const auto& cells : drawn) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            width[c] = std::max(width[c], cells[c].width);
        }
    }

    std::vector<Picture> lines;
    bool tall = false;
    for (auto& cells : drawn) {
        // A vertical rule runs through every row of the line.
        int above = 0;
        int below = 0;
        for (const Picture& cell : cells) {
            above = std::max(above, cell.baseline);
            below = std::max(below, static_cast<int>(cell.rows.size()) - 1 - cell.baseline);
        }
        const auto rule_column = [&](std::string_view cell) {
            return column(std::vector<std::string>(above + below + 1, std::string(cell)), above);
        };
        std::vector<Picture> parts;
        std::vector<int> gaps;
        for (std::size_t c = 0; c < columns; ++c) {
            Picture cell = c < cells.size() ? std::move(cells[c]) : blank(0);
            widen(cell, width[c], align[c]);
            int gap = c == 0 ? 0 : (pairs && c % 2 == 1 ? 0 : m.gap);
            if (rule[c]) {
                parts.push_back(
                    rule_column(c == 0 ? pick("│ ", "| ") : concat({" ", pick("│", "|"), " "})));
                gaps.push_back(c == 0 ? 0 : std::max(gap - 2, 0));
                gap = 0;
            }
            parts.push_back(std::move(cell));
            gaps.push_back(gap);
        }
        if (rule[columns]) {
            parts.push_back(rule_column(pick(" │", " |")));
            gaps.push_back(0);
        }
        Picture line = beside(parts, gaps);
        tall = tall || line.rows.size() > 1;
        lines.push_back(std::move(line));
    }
    int total_width = 0;
    for (const Picture& line : lines) {
        total_width = std::max(total_width, line.width);
    }
    std::vector<Picture> rows;
    const auto rule_line = [&] { return text_line(repeat(pick("─", "-"), total_width)); };
    for (std::size_t r = 0; r < lines.size(); ++r) {
        if (r < m.rule_above.size() && m.rule_above[r]) {
            rows.push_back(rule_line());
        } else if (r > 0 && tall) {
            rows.push_back(blank(total_width));
        }
        rows.push_back(std::move(lines[r]));
    }
    if (m.rule_above.size() > lines.size() && m.rule_above[lines.size()]) {
        rows.push_back(rule_line());
    }
    Picture grid = stack(rows, 0, Align::Left);
    grid.baseline = (static_cast<int>(grid.rows.size()) - 1) / 2;
    if (m.left == 0 && m.right == 0) {
        return grid;
    }
    const int height = static_cast<int>(grid.rows.size());
    return beside(
        {column(tall_delimiter(m.left, height, grid.baseline, charset_), grid.baseline),
         std::move(grid),
         column(tall_delimiter(m.right, height, grid.baseline, charset_), grid.baseline)});
}

}  // namespace formulary::typeset
